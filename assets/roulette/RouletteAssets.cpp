// Producers of the roulette table's pictures: the table and its pick map, the chips and their shared mask,
// the history glyphs, the winning-number marker, the box glow, the chip ring and the buttons.
#include "archive/names/RouletteEntries.h"
#include "archive/names/TableEntries.h"
#include "assets/fontpix/PictureStyle.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "assets/roulette/RouletteButtonArt.h"
#include "assets/roulette/RouletteChipArt.h"
#include "assets/roulette/RouletteTableArt.h"
#include "games/machines/roulette/RouletteRules.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

constexpr const char* kBoldFont = "assets/fonts/LiberationSans-Bold.ttf";
constexpr int kJpegQuality = 94;

// Every entry added in this file, the table included, gets this list as its Inputs: the bold font
// and the drawing sources its painters rely on.
const std::vector<std::string> kDrawingInputs {kBoldFont, "assets/roulette/RouletteButtonArt.cpp",
    "assets/roulette/RouletteChipArt.cpp", "assets/roulette/RouletteTableArt.cpp",
    "assets/cardtable/ArtKit.cpp", "assets/cardtable/ChipPictures.cpp", "assets/fontpix/CairoCanvas.cpp",
    "assets/fontpix/FontFace.cpp", "assets/fontpix/PictureStyle.cpp",
    "games/machines/roulette/RouletteLayout.cpp", "games/machines/roulette/RouletteLayout.h",
    "games/machines/roulette/RouletteRules.cpp"};

// Reads the font through the context on every call, so each painter that needs bold text builds
// its own face.
TFontFace Bold(const TAssetContext& context)
{
    return TFontFace(context.ReadSource(kBoldFont), kBoldFont);
}

// The table is drawn once per run: the buttons are drawn over it as well.
const TCairoCanvas& Table(const TAssetContext& context)
{
    // The function-local static is built on the first call only, from that call's context; later
    // calls return the same canvas, which the button pictures also copy from.
    static const auto table = std::make_unique<TCairoCanvas>(MakeRouletteTable(Bold(context)));
    return *table;
}

void Preview(const TAssetContext& context, const TCairoCanvas& picture, std::string name)
{
    // An empty PreviewDir means no previews; the encoded bytes are still produced.
    if (context.PreviewDir.empty())
        return;
    // Backslashes become underscores so that each preview lands directly in the roulette folder.
    for (char& c : name)
        if (c == '\\')
            c = '_';
    std::filesystem::create_directories(context.PreviewDir / "roulette");
    // Everything from the last dot on is replaced by ".png"; a name with no dot keeps its whole
    // text, since rfind gives npos and substr(0, npos) takes the full string.
    picture.SavePng(context.PreviewDir / "roulette" / (name.substr(0, name.rfind('.')) + ".png"));
}

std::vector<std::uint8_t> Encode(
    const TAssetContext& context, const TCairoCanvas& picture, const std::string& name)
{
    Preview(context, picture, name);
    // The entry name picks the format: a name ending ".jpg" is written as JPEG at quality 94, and
    // any other name as a 24-bit BMP.
    return name.ends_with(".jpg") ? EncodeJpeg(picture.View(), kJpegQuality) : EncodeBmp24(picture.View());
}

using TPainter = std::function<TCairoCanvas(const TAssetContext&)>;

void AddPicture(TAssetRegistry& registry, std::string_view entry, TPainter paint)
{
    const std::string name(entry);
    // The maker captures copies of name and paint, so it can run after this call returns; it
    // paints only when the registry asks for the entry.
    registry.Add(name, [name, paint](const TAssetContext& c) { return Encode(c, paint(c), name); }).Inputs
        = kDrawingInputs;
}

// A picture with its grey mask: the colour under `name`, the coverage under `maskName`.
void AddWithMask(TAssetRegistry& registry, std::string_view name, std::string_view maskName, TPainter paint)
{
    // The colour and mask entries each run the painter separately, so the picture is painted once
    // per entry.
    AddPicture(registry, name, [paint](const TAssetContext& c) { return SplitAlpha(paint(c), 0).Colour; });
    AddPicture(registry, maskName, [paint](const TAssetContext& c) { return SplitAlpha(paint(c), 0).Mask; });
}

void AddRoulettePictures(TAssetRegistry& registry, const TAssetContext&)
{
    // The table supersedes the lobby's plain felt of the same name.
    const std::string table = BackgroundPicture(2);
    // The table is built by hand instead of through AddPicture because it needs Overrides set, and
    // it encodes the cached Table canvas rather than a fresh painting.
    TAssetEntry tableEntry;
    tableEntry.Name = table;
    tableEntry.Make = [table](const TAssetContext& c) { return Encode(c, Table(c), table); };
    tableEntry.Inputs = kDrawingInputs;
    tableEntry.Overrides = true;
    registry.Add(std::move(tableEntry));
    AddPicture(registry, kPickMapPicture, [](const TAssetContext&) { return MakeRoulettePickMap(); });
    AddPicture(registry, kHistoryPicture, [](const TAssetContext& c) { return MakeHistoryGlyphs(Bold(c)); });
    // Chips run from 1 to kChipKinds, each named by its value; only the colour half of each split
    // is kept.
    for (int chip = 1; chip <= kChipKinds; ++chip)
        AddPicture(registry, RouletteChipPicture(ChipValue(chip)),
            [chip](const TAssetContext& c) { return SplitAlpha(MakeRouletteChip(Bold(c), chip), 0).Colour; });
    // Every chip has the same outline, so one mask serves them all.
    AddPicture(registry, kRouletteChipMaskPicture,
        [](const TAssetContext& c) { return SplitAlpha(MakeRouletteChip(Bold(c), 1), 0).Mask; });
    AddWithMask(
        registry, kMarkerPicture, kMarkerMaskPicture, [](const TAssetContext&) { return MakeMarker(); });
    AddWithMask(
        registry, kBoxGlowPicture, kBoxGlowMaskPicture, [](const TAssetContext&) { return MakeBoxGlow(); });
    AddWithMask(registry, kChipRingPicture, kChipRingMaskPicture,
        [](const TAssetContext&) { return MakeChipRing(); });
    AddPicture(
        registry, kButtonPickPicture, [](const TAssetContext&) { return MakeRouletteButtonPickMap(); });
    // Each button gets two pictures, highlighted and plain, and both are painted over the one
    // cached table.
    for (int button = 1; button <= kRouletteButtonCount; ++button)
        for (const bool highlighted : {true, false})
            AddPicture(registry, TableButtonPicture(kRouletteButtonStem, button, highlighted),
                [button, highlighted](
                    const TAssetContext& c) { return MakeRouletteButton(Table(c), button, highlighted); });
}

} // namespace

KORVELLA_ASSET_GROUP(AddRoulettePictures);

} // namespace korvella
