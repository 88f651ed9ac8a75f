// Producers of the language sections: assets/lng/<language>/<section>.lng, written in UTF-8 for
// editing, stored as Windows-1251 text with CR LF line breaks under Lng\<language>\.
#include "archive/names/LanguageEntries.h"
#include "assets/kit/AssetRegistry.h"
#include "platform/text/Cp1251.h"

#include <algorithm>
#include <stdexcept>

namespace korvella
{

namespace
{

std::vector<std::uint8_t> MakeSection(const TAssetContext& context, const std::string& input)
{
    const std::vector<std::uint8_t> bytes = context.ReadSource(input);
    std::string text(bytes.begin(), bytes.end());
    // Tables are read line by line; a stray byte order mark would become part of the first key.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    std::string lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines += line + "\r\n";
        start = end + 1;
    }
    std::size_t bad = 0;
    const auto converted = platform::Utf8ToCp1251(lines, &bad);
    if (!converted)
        throw std::runtime_error(
            input + ": byte " + std::to_string(bad) + " is not UTF-8 or has no Windows-1251 form");
    return {converted->begin(), converted->end()};
}

// A section file the list lacks would never be read: the client asks only for listed sections.
void RefuseUnlistedSections(const std::filesystem::path& folder)
{
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        const std::string section = item.path().stem().string();
        if (item.is_regular_file() && item.path().extension() == ".lng"
            && std::find(kLanguageSections.begin(), kLanguageSections.end(), section)
                == kLanguageSections.end())
            throw std::runtime_error(item.path().string()
                + ": no such section in archive/names/LanguageEntries.h; add it there for the client to read "
                  "it");
    }
}

void AddLanguageSections(TAssetRegistry& registry, const TAssetContext& context)
{
    for (const std::string_view language : kLanguageFolders) {
        const std::string folder = "assets/lng/" + std::string(language);
        RefuseUnlistedSections(context.Source(folder));
        for (const std::string_view section : kLanguageSections) {
            const std::string input = folder + "/" + std::string(section) + ".lng";
            registry
                .Add(LanguageSectionEntry(language, section),
                    [input](const TAssetContext& c) { return MakeSection(c, input); })
                .Inputs
                = {input};
        }
    }
}

} // namespace

KORVELLA_ASSET_GROUP(AddLanguageSections);

} // namespace korvella
