// Producers of the bitmap font pictures, the digit strips and the balance box.
#include "archive/names/FontEntries.h"
#include "assets/fontpix/DigitPictures.h"
#include "assets/fontpix/FontSheet.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

// This path is read as the font source, is the name in font errors and is listed among the drawing
// inputs.
constexpr const char* kBoldFont = "assets/fonts/LiberationSans-Bold.ttf";

// Everything a picture is drawn from, so a change to any of it makes the picture again.
const std::vector<std::string> kDrawingInputs {kBoldFont, "assets/fontpix/CairoCanvas.cpp",
    "assets/fontpix/FontFace.cpp", "assets/fontpix/PictureStyle.cpp", "assets/fontpix/FontSheet.cpp",
    "assets/fontpix/DigitPictures.cpp", "toolkit/FontCharacters.cpp", "toolkit/BalanceText.h"};

// Each maker loads its own face from the asset context, so no face is shared between makers.
TFontFace BoldFace(const TAssetContext& context)
{
    return TFontFace(context.ReadSource(kBoldFont), kBoldFont);
}

// Writes the picture as a PNG beside the build's other previews, when previews are wanted.
void Preview(const TAssetContext& context, const TCairoCanvas& picture, const std::string& file)
{
    // An empty PreviewDir turns previews off. Otherwise the PNG goes into its fonts subfolder,
    // which is created on demand.
    if (context.PreviewDir.empty())
        return;
    std::filesystem::create_directories(context.PreviewDir / "fonts");
    picture.SavePng(context.PreviewDir / "fonts" / file);
}

// The whole sheet is drawn even though only one half is returned, so the picture and mask makers
// each draw it separately.
std::vector<std::uint8_t> FontPicture(const TAssetContext& context, bool mask)
{
    const TFontFace face = BoldFace(context);
    const TFontSheet sheet = MakeFontSheet(face);
    // The reference points into sheet, which lives until the function returns.
    const TCairoCanvas& picture = mask ? sheet.Picture.Mask : sheet.Picture.Colour;
    Preview(context, picture, mask ? "font1a.png" : "font1.png");
    return EncodeBmp24(picture.View());
}

std::vector<std::uint8_t> BetDigits(const TAssetContext& context, bool mask)
{
    const TFontFace face = BoldFace(context);
    const TAlphaSplit digits = MakeBetDigits(face);
    const TCairoCanvas& picture = mask ? digits.Mask : digits.Colour;
    Preview(context, picture, mask ? "bet_numbersa.png" : "bet_numbers.png");
    return EncodeBmp24(picture.View());
}

// Used for pictures that have no separate mask: previewed, then encoded as drawn.
std::vector<std::uint8_t> Single(
    const TAssetContext& context, const TCairoCanvas& picture, const std::string& file)
{
    Preview(context, picture, file);
    return EncodeBmp24(picture.View());
}

void AddFontPictures(TAssetRegistry& registry, const TAssetContext&)
{
    // Every entry gets the same input list, so a change to any listed file remakes all seven
    // pictures.
    auto add = [&registry](std::string_view name, TAssetRegistry::Maker make) {
        registry.Add(std::string(name), std::move(make)).Inputs = kDrawingInputs;
    };
    add(kFontPicture, [](const TAssetContext& c) { return FontPicture(c, false); });
    add(kFontMask, [](const TAssetContext& c) { return FontPicture(c, true); });
    add(kBetDigitsPicture, [](const TAssetContext& c) { return BetDigits(c, false); });
    add(kBetDigitsMask, [](const TAssetContext& c) { return BetDigits(c, true); });
    add(kScoreDigitsPicture,
        [](const TAssetContext& c) { return Single(c, MakeScoreStrip(BoldFace(c)), "BJscore_numbers.png"); });
    add(kBalanceBackgroundPicture,
        [](const TAssetContext& c) { return Single(c, MakeBalanceBackground(), "accBG.png"); });
    add(kBalanceDigitsPicture,
        [](const TAssetContext& c) { return Single(c, MakeBalanceDigits(BoldFace(c)), "accNums.png"); });
}

} // namespace

KORVELLA_ASSET_GROUP(AddFontPictures);

} // namespace korvella
