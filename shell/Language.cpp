// Language tables: one section file held at a time, keys found without regard to letter case.
#include "shell/Language.h"

#include "archive/AnsiText.h"

namespace korvella
{

TLanguage* LanguageTable = nullptr;

TLanguage::TLanguage(TDataStream& archive)
    : archive_(archive)
{
}

std::string TLanguage::SectionEntry(std::uint8_t language, const std::string& section)
{
    return LanguageSectionEntry(language == kEnglish ? kEnglishTexts : kRussianTexts, section);
}

void TLanguage::LoadSection(const std::string& section)
{
    if (section == currentSection_ && !currentSection_.empty())
        return;
    strings_.clear();
    // Marked unloaded first: a section that fails to load must be tried again next time, not
    // taken as loaded with no lines.
    currentSection_.clear();
    ++sectionReads_;
    strings_ = SplitLines(archive_.GetStream(SectionEntry(language_, section)).Text());
    currentSection_ = section;
}

std::string TLanguage::Get(const std::string& section, std::string_view key)
{
    LoadSection(section);
    for (const std::string& line : strings_) {
        std::string_view lineKey;
        std::string_view value;
        if (SplitKeyValue(line, lineKey, value) && AnsiSameText(lineKey, key))
            return std::string(value);
    }
    return {};
}

void TLanguage::SetLanguage(std::uint8_t language)
{
    const std::uint8_t wanted = language == kEnglish ? kEnglish : kRussian;
    if (wanted == language_)
        return;
    language_ = wanted;
    currentSection_.clear();
    strings_.clear();
    if (OnStoreLanguage)
        OnStoreLanguage(language_ == kEnglish ? 1 : 0);
    if (OnChange)
        OnChange();
}

} // namespace korvella
