// The archive entries of the interface texts: one section file per language, "Lng\<language>\<section>.lng".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvella
{

// The sections: the games' texts, the lobby's, the updater's.
inline constexpr std::string_view kAllTexts = "All";
inline constexpr std::string_view kTitleTexts = "Title";
inline constexpr std::string_view kUpdateTexts = "upd";
inline constexpr std::array kLanguageSections {kAllTexts, kTitleTexts, kUpdateTexts};

// The language folders, English first.
inline constexpr std::string_view kEnglishTexts = "en";
inline constexpr std::string_view kRussianTexts = "ru";
inline constexpr std::array kLanguageFolders {kEnglishTexts, kRussianTexts};

inline std::string LanguageSectionEntry(std::string_view folder, std::string_view section)
{
    return "Lng\\" + std::string(folder) + "\\" + std::string(section) + ".lng";
}

} // namespace korvella
