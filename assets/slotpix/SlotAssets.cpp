// Producers of the slot machine's pictures under "pix\slot\" and its cabinet "pix\fon5.jpg".
#include "archive/names/SlotEntries.h"
#include "archive/names/TableEntries.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "assets/slotpix/SlotCabinet.h"
#include "assets/slotpix/SlotSymbols.h"
#include "games/machines/slot/SlotLayout.h"
#include "games/machines/slot/SlotRules.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

// Both font paths are read afresh as sources inside every entry's Make and are also listed in
// kInputs, so a changed font file repaints every slot picture.
constexpr const char* kBoldFont = "assets/fonts/LiberationSans-Bold.ttf";
constexpr const char* kRegularFont = "assets/fonts/LiberationSans-Regular.ttf";
// Applies only to entries whose name ends in ".jpg"; every other entry is written as a 24-bit BMP.
constexpr int kJpegQuality = 92;

// Everything the pictures are painted from, the painting code included, so that a change to any of it
// paints them afresh instead of taking them from the build cache.
const std::vector<std::string> kInputs {kBoldFont, kRegularFont, "assets/cardtable/ArtKit.cpp",
    "assets/fontpix/CairoCanvas.cpp", "assets/fontpix/FontFace.cpp", "assets/slotpix/SlotAssets.cpp",
    "assets/slotpix/SlotCabinet.cpp", "assets/slotpix/SlotSymbols.cpp", "games/machines/slot/SlotLayout.h",
    "games/machines/slot/SlotRules.h", "games/machines/slot/SlotRules.cpp"};

// Both faces are loaded for every picture, even for painters that ignore them; Slot() hands them
// on in Bold, Regular order.
struct TFaces {
    TFontFace Bold;
    TFontFace Regular;
    TSlotFaces Slot() const { return {Bold, Regular}; }
};

using TPainter = std::function<TCairoCanvas(const TFaces&)>;

// Registers one picture. The encoding follows the asset name's suffix, while `preview` is only the
// PNG file name used under the preview directory.
void AddPicture(TAssetRegistry& registry, std::string_view name, const std::string& preview, TPainter paint,
    bool overrides = false)
{
    const bool jpeg = name.ends_with(".jpg");
    TAssetEntry entry;
    entry.Name = name;
    // Captures are by value because Make runs after AddPicture has returned; the fonts are loaded
    // inside it, so each build of each picture reads them again.
    entry.Make = [preview, paint, jpeg](const TAssetContext& context) {
        const TFaces faces {TFontFace(context.ReadSource(kBoldFont), kBoldFont),
            TFontFace(context.ReadSource(kRegularFont), kRegularFont)};
        const TCairoCanvas picture = paint(faces);
        // Previews are written only when a preview directory is set; create_directories lets the
        // first preview land in a fresh "slot" folder.
        if (!context.PreviewDir.empty()) {
            std::filesystem::create_directories(context.PreviewDir / "slot");
            picture.SavePng(context.PreviewDir / "slot" / preview);
        }
        return jpeg ? EncodeJpeg(picture.View(), kJpegQuality) : EncodeBmp24(picture.View());
    };
    // Every entry shares the whole input list, so a change to any painting file repaints all slot
    // pictures rather than just the affected one.
    entry.Inputs = kInputs;
    entry.Overrides = overrides;
    registry.Add(std::move(entry));
}

// The context argument is unused. Painters of lit parts repaint the full unlit cabinet each time,
// because their pictures are cut or cropped against it.
void AddSlotPictures(TAssetRegistry& registry, const TAssetContext&)
{
    // The cabinet supersedes the lobby's plain stand-in of the same name.
    AddPicture(
        registry, BackgroundPicture(5), "fon5.png",
        [](const TFaces& f) { return PaintSlotCabinet(f.Slot()); }, true);
    for (const bool pressed : {false, true})
        AddPicture(registry, pressed ? kSlotPressedButtonsPicture : kSlotLitButtonsPicture,
            pressed ? "btns2.png" : "btns1.png", [pressed](const TFaces& f) {
                return PaintSlotButtons(PaintSlotCabinet(f.Slot()), f.Slot(), pressed);
            });
    AddPicture(registry, kSlotRedDigitsPicture, "rednums.png",
        [](const TFaces& f) { return PaintRedDigits(f.Slot()); });
    // Frames run 0..kHandleFrames-1, giving preview names hnd0.png upward, matching
    // SlotHandlePicture(frame).
    for (int frame = 0; frame < kHandleFrames; ++frame)
        AddPicture(registry, SlotHandlePicture(frame), "hnd" + std::to_string(frame) + ".png",
            [frame](const TFaces& f) { return PaintHandleFrame(f.Slot(), frame); });
    AddPicture(registry, kSlotCoinsPicture, "coins.png",
        [](const TFaces& f) { return PaintLitCoins(PaintSlotCabinet(f.Slot()), f.Slot()); });
    for (const bool left : {true, false})
        AddPicture(registry, left ? kSlotLeftMarkersPicture : kSlotRightMarkersPicture,
            left ? "lnums.png" : "rnums.png",
            [left](const TFaces& f) { return PaintLitMarkers(PaintSlotCabinet(f.Slot()), f.Slot(), left); });
    // Lights are numbered from 1, the same numbering PaintLitLight uses to index the light tables.
    for (int light = 1; light <= kSlotLights; ++light)
        AddPicture(registry, SlotLightPicture(light), "flar" + std::to_string(light) + ".png",
            [light](const TFaces& f) { return PaintLitLight(PaintSlotCabinet(f.Slot()), f.Slot(), light); });
    AddPicture(registry, kSlotGlassPicture, "glass.png", [](const TFaces&) { return PaintReelGlass(); });
    AddPicture(
        registry, kSlotSeparatorPicture, "prpn.png", [](const TFaces&) { return PaintReelSeparator(); });
    // Each reel gets two pictures: its texture as painted, and the same texture passed through
    // BlurReelTexture under the "m"-suffixed preview name.
    for (int reel = 1; reel <= kSlotReels; ++reel) {
        const std::string n = std::to_string(reel);
        AddPicture(registry, SlotReelPicture(reel, false), "roll" + n + ".png",
            [reel](const TFaces& f) { return PaintReelTexture(f.Bold, reel); });
        AddPicture(registry, SlotReelPicture(reel, true), "roll" + n + "m.png",
            [reel](const TFaces& f) { return BlurReelTexture(PaintReelTexture(f.Bold, reel)); });
    }
}

} // namespace

// Registers AddSlotPictures so the asset kit runs it with the other groups.
KORVELLA_ASSET_GROUP(AddSlotPictures);

} // namespace korvella
