// The options store: loads and saves the options record, keeping the password in the
// desktop's secret store rather than in the file.
#pragma once

#include "base/OptionsRecord.h"
#include "platform/system/SecretStore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace korvella
{

class Toptions
{
public:
    // The secret store entry that holds the remembered password.
    static constexpr const char* kPasswordEntry = "options-password";

    // Works on `record` (the global options record in the program) and the options
    // file in `folder`; `secrets` must outlive the store.
    Toptions(platform::SecretStore& secrets, std::filesystem::path folder, OptionsRecord& record);

    // Replaces the record with the file's when the file is ours and intact. A missing file
    // leaves the record untouched, silently; an unreadable one (empty, truncated, garbled) is
    // moved aside to BadFilePath(), said so on stderr, and leaves the record untouched too.
    // The password comes from the file's field when a file written before the secret store
    // holds one, else from the secret store.
    void LoadOptions();

    // Writes the record (version tag set, password field empty) beside the old file and
    // swaps it in; the password goes to the secret store. On failure the old file stays,
    // the player sees "Can't create config file." and false is returned.
    bool SaveOptions();

    std::filesystem::path FilePath() const;
    // Where an unreadable options file is kept: the file's name with ".bad" added.
    std::filesystem::path BadFilePath() const;

private:
    void KeepUnreadableFile(std::size_t size);
    void RememberPassword();

    platform::SecretStore& secrets_;
    std::filesystem::path folder_;
    OptionsRecord& record_;
    // What the secret store is known to hold, so repeated saves do not rewrite it.
    std::optional<std::string> storedPassword_;
};

// The options store of the running program, alive between start-up and shut-down.
extern Toptions* OptionsStore;

} // namespace korvella
