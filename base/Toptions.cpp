// Loading and saving the options file, and the password rule.
#include "base/Toptions.h"

#include "base/OptionsFile.h"
#include "platform/core/MessageLoop.h"
#include "platform/system/AtomicFile.h"

#include <fstream>
#include <iostream>
#include <vector>

namespace korvella
{

Toptions* OptionsStore = nullptr;

namespace
{

std::string UnreadableReason(std::size_t size)
{
    if (size == 0)
        return "it is empty";
    if (size > kOptionsFileSize)
        return "longer than " + std::to_string(kOptionsFileSize) + " bytes";
    if (size < kOptionsFileSize)
        return std::to_string(size) + " bytes instead of " + std::to_string(kOptionsFileSize);
    return "its settings are garbled";
}

} // namespace

Toptions::Toptions(platform::SecretStore& secrets, std::filesystem::path folder, OptionsRecord& record)
    : secrets_(secrets)
    , folder_(std::move(folder))
    , record_(record)
{
}

std::filesystem::path Toptions::FilePath() const
{
    return folder_ / kOptionsFileName;
}

std::filesystem::path Toptions::BadFilePath() const
{
    return folder_ / (std::string(kOptionsFileName) + ".bad");
}

void Toptions::LoadOptions()
{
    std::ifstream in(FilePath(), std::ios::binary);
    if (!in)
        return;
    // One byte more than a valid file, so a longer file shows itself without reading it all.
    std::vector<std::uint8_t> bytes(kOptionsFileSize + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    in.close();
    const auto loaded = ParseOptionsFile(bytes);
    if (!loaded) {
        KeepUnreadableFile(bytes.size());
        return;
    }
    record_ = *loaded;
    if (record_.Password.Empty()) {
        storedPassword_ = secrets_.Lookup(kPasswordEntry);
        if (storedPassword_)
            record_.Password.Assign(*storedPassword_);
    }
}

// The next save would replace an unreadable file and with it the player's balance and settings
// for good; moved aside, it can still be looked at or mended. The record keeps what it had.
void Toptions::KeepUnreadableFile(std::size_t size)
{
    std::error_code error;
    std::filesystem::rename(FilePath(), BadFilePath(), error);
    std::cerr << "korvella: the options file " << FilePath().string() << " cannot be read ("
              << UnreadableReason(size) << ")";
    if (error)
        std::cerr << " and cannot be kept aside as " << BadFilePath().string() << ": " << error.message();
    else
        std::cerr << "; it is kept as " << BadFilePath().string();
    std::cerr << ". The settings start from their defaults.\n";
}

bool Toptions::SaveOptions()
{
    record_.Version = kOptionsVersion;
    // The file never holds the password, not even scrambled.
    OptionsRecord copy = record_;
    copy.Password.Clear();
    const auto image = BuildOptionsFile(copy);

    // Written beside the old file and renamed over it, so a failure keeps the old settings.
    std::string error;
    if (!platform::WriteFileAtomically(FilePath(), image, &error)) {
        std::cerr << "korvella: " << error << "\n";
        platform::ShowMessageBox("Can't create config file.", "Error !", platform::MessageBoxIcon::Error);
        return false;
    }
    RememberPassword();
    return true;
}

void Toptions::RememberPassword()
{
    const std::string password = record_.Password.Text();
    if (storedPassword_ && *storedPassword_ == password)
        return;
    // Without a secret service the password is simply not remembered; nobody is told.
    const bool done
        = password.empty() ? secrets_.Clear(kPasswordEntry) : secrets_.Store(kPasswordEntry, password);
    if (done)
        storedPassword_ = password;
    else
        storedPassword_.reset();
}

} // namespace korvella
