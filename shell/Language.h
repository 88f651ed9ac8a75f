// TLanguage: the interface texts in English or Russian, read section by section from the archive.
#pragma once

#include "archive/DataStream.h"
#include "archive/names/LanguageEntries.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

class TLanguage
{
public:
    static constexpr std::uint8_t kEnglish = 0;
    static constexpr std::uint8_t kRussian = 1;

    // Starts in English with no section loaded; sections are read from `archive` when asked for.
    explicit TLanguage(TDataStream& archive);

    // The text of `key` in `section` in the current language (Windows-1251), empty when no line
    // carries the key. Throws ArchiveError when the section is not in the archive.
    std::string Get(const std::string& section, std::string_view key);

    // Switches to `language` (kEnglish, or kRussian for any other value). Nothing happens when it
    // is the current one; otherwise the next Get reloads, OnStoreLanguage and OnChange are called.
    void SetLanguage(std::uint8_t language);

    // Makes `section` the loaded one (a no-op when it already is, letter case counting).
    // Throws ArchiveError when it is missing; no section is loaded then.
    void LoadSection(const std::string& section);

    std::uint8_t Language() const { return language_; }
    const std::vector<std::string>& Strings() const { return strings_; }
    const std::string& CurrentSection() const { return currentSection_; }
    // How many times a section has been read from the archive.
    std::size_t SectionReads() const { return sectionReads_; }

    // The archive entry of `section` in `language`: "Lng\en\<section>.lng" or "Lng\ru\...".
    static std::string SectionEntry(std::uint8_t language, const std::string& section);

    // Called after every change of language; the title screen refreshes its texts from it.
    std::function<void()> OnChange;
    // Called on every change of language with the options record's EnglishLanguage value
    // (1 English, 0 Russian), before OnChange; the options store keeps it for its next save.
    std::function<void(std::uint8_t englishLanguage)> OnStoreLanguage;

private:
    TDataStream& archive_;
    std::uint8_t language_ = kEnglish;
    std::vector<std::string> strings_;
    std::string currentSection_;
    std::size_t sectionReads_ = 0;
};

// The client's language table, created by start-up (app/Startup.cpp); null outside its lifetime.
extern TLanguage* LanguageTable;

} // namespace korvella
