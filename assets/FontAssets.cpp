// Producers of the TrueType faces the screen controls write with, stored byte for byte.
#include "archive/names/FontEntries.h"
#include "assets/kit/AssetRegistry.h"

#include <string>

namespace korvella
{

namespace
{

void AddControlFonts(TAssetRegistry& registry, const TAssetContext&)
{
    const std::pair<std::string_view, const char*> faces[] = {
        {kFontEntryRegular, "assets/fonts/LiberationSans-Regular.ttf"},
        {kFontEntryBold, "assets/fonts/LiberationSans-Bold.ttf"},
    };
    for (const auto& [entry, input] : faces) {
        const std::string file = input;
        registry.Add(std::string(entry), [file](const TAssetContext& c) { return c.ReadSource(file); }).Inputs
            = {file};
    }
}

} // namespace

KORVELLA_ASSET_GROUP(AddControlFonts);

} // namespace korvella
