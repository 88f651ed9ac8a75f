// Producers of the video poker machine's pictures under "pix\Vpoker\" and its cabinet "pix\fon4.jpg".
#include "archive/names/TableEntries.h"
#include "archive/names/VpokerEntries.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "assets/vpokerpix/VpokerPictures.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

// The bold face is read through the context each time a picture is built, not once at
// registration, and the same path is listed in kInputs.
constexpr const char* kBoldFont = "assets/fonts/LiberationSans-Bold.ttf";
constexpr const char* kRegularFont = "assets/fonts/LiberationSans-Regular.ttf";
// Lettering and card indices must stay crisp through the compression.
constexpr int kJpegQuality = 95;

// Each picture registered here gets this same input list: the two fonts plus the painting, deck,
// canvas, font and style sources, and the machine's layout and rules, whose values decide the
// pictures' sizes and the pay table's amounts.
const std::vector<std::string> kInputs {kBoldFont, kRegularFont, "assets/vpokerpix/VpokerPictures.cpp",
    "assets/cardtable/ArtKit.cpp", "assets/cardtable/DeckPicture.cpp", "assets/fontpix/CairoCanvas.cpp",
    "assets/fontpix/FontFace.cpp", "assets/fontpix/PictureStyle.cpp", "games/machines/vpoker/VpokerLayout.h",
    "games/machines/vpoker/VpokerRules.cpp"};

// Both weights travel together, so each painter takes one argument and picks the face it needs.
struct TFaces {
    TFontFace Bold;
    TFontFace Regular;
};

using TPainter = std::function<TCairoCanvas(const TFaces&)>;

// The entry's format follows its name: a name ending in ".jpg" is encoded as JPEG at kJpegQuality,
// and any other name as a 24-bit BMP. The Make closure holds its own copies of the preview name,
// the painter and that choice, so they outlive this call.
void AddPicture(TAssetRegistry& registry, std::string_view name, const std::string& preview, TPainter paint,
    bool overrides = false)
{
    const bool jpeg = name.ends_with(".jpg");
    TAssetEntry entry;
    entry.Name = name;
    entry.Make = [preview, paint, jpeg](const TAssetContext& context) {
        // Both fonts are loaded inside Make, so they are read only when the picture is actually
        // built.
        const TFaces faces {TFontFace(context.ReadSource(kBoldFont), kBoldFont),
            TFontFace(context.ReadSource(kRegularFont), kRegularFont)};
        const TCairoCanvas picture = paint(faces);
        // A PNG preview is written under PreviewDir/vpoker only when a preview directory is set;
        // an empty path skips it.
        if (!context.PreviewDir.empty()) {
            std::filesystem::create_directories(context.PreviewDir / "vpoker");
            picture.SavePng(context.PreviewDir / "vpoker" / preview);
        }
        return jpeg ? EncodeJpeg(picture.View(), kJpegQuality) : EncodeBmp24(picture.View());
    };
    entry.Inputs = kInputs;
    // Only the cabinet passes true here; every other picture keeps the default false.
    entry.Overrides = overrides;
    registry.Add(std::move(entry));
}

// Registers ten pictures, each painted by one lambda over the shared faces; the context parameter
// is unused.
void AddVpokerPictures(TAssetRegistry& registry, const TAssetContext&)
{
    // The cabinet supersedes the lobby's plain stand-in of the same name.
    AddPicture(
        registry, BackgroundPicture(4), "fon4.png",
        [](const TFaces& f) { return MakeVpokerCabinet(f.Bold, f.Regular); }, true);
    // The lit and pressed panels come from the same painter and differ only in its flag.
    AddPicture(registry, kVpokerLitButtonsPicture, "btns1.png",
        [](const TFaces& f) { return MakeVpokerButtons(f.Bold, false); });
    AddPicture(registry, kVpokerPressedButtonsPicture, "btns2.png",
        [](const TFaces& f) { return MakeVpokerButtons(f.Bold, true); });
    AddPicture(registry, kVpokerCardsPicture, "allcards.png",
        [](const TFaces& f) { return MakeVpokerCards(f.Bold); });
    AddPicture(registry, kVpokerHoldPicture, "hold.png",
        [](const TFaces& f) { return MakeVpokerHoldMarker(f.Bold); });
    AddPicture(registry, kVpokerPayTablePicture, "bets.png",
        [](const TFaces& f) { return MakeVpokerPayTable(f.Bold); });
    AddPicture(registry, kVpokerDigitsPicture, "digs1.png",
        [](const TFaces& f) { return MakeVpokerDigits(f.Bold); });
    AddPicture(registry, kVpokerCreditPanelPicture, "credbon.png",
        [](const TFaces& f) { return MakeVpokerCreditPanel(f.Bold); });
    AddPicture(registry, kVpokerWinLabelsPicture, "windoubl.png",
        [](const TFaces& f) { return MakeVpokerWinLabels(f.Bold); });
    AddPicture(registry, kVpokerDrawPromptPicture, "statch.png",
        [](const TFaces& f) { return MakeVpokerDrawPrompt(f.Bold); });
}

} // namespace

KORVELLA_ASSET_GROUP(AddVpokerPictures);

} // namespace korvella
