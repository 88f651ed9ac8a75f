// Producers of the roulette wheel's entries: its two models, their pictures and reflection
// maps, the felt and shadow of the 3D view, and the six recorded spins with their sounds.
#include "archive/names/RouletteEntries.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "assets/roulettewheel/BallFlight.h"
#include "assets/roulettewheel/WheelModel.h"
#include "assets/roulettewheel/WheelPictures.h"
#include "games/machines/roulette/RouletteTrack.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

// The font is read through the context and also listed among each picture's inputs, so changing
// the font file counts as a change to those pictures.
constexpr const char* kNumberFont = "assets/fonts/LiberationSans-Bold.ttf";
constexpr int kJpegQuality = 92;

// Every entry in this file starts its input list from these shape sources and then adds its own
// files.
const std::vector<std::string> kShapeInputs {"games/machines/roulette/RouletteWheelModel.cpp",
    "games/machines/roulette/RouletteWheelModel.h", "games/machines/roulette/RouletteRules.cpp",
    "assets/roulettewheel/WheelModel.cpp"};

// Takes `inputs` by value, so `kShapeInputs` is never changed, and appends `more` after it; four
// shape inputs plus one model file give five.
std::vector<std::string> With(std::vector<std::string> inputs, std::initializer_list<std::string> more)
{
    inputs.insert(inputs.end(), more);
    return inputs;
}

// Does nothing when no preview folder is set; otherwise it creates the `roulettewheel` subfolder
// before saving, so the first save does not fail on a missing directory.
void Preview(const TAssetContext& context, const TCairoCanvas& picture, const std::string& name)
{
    if (context.PreviewDir.empty())
        return;
    std::filesystem::create_directories(context.PreviewDir / "roulettewheel");
    picture.SavePng(context.PreviewDir / "roulettewheel" / (name + ".png"));
}

using TPainter = TCairoCanvas (*)(const TAssetContext&);

void AddPicture(TAssetRegistry& registry, std::string_view name, TPainter paint)
{
    // The file name is the text after the last backslash; with no backslash, `rfind` gives npos
    // and npos + 1 wraps to 0, so the whole name is used.
    const std::string file(name.substr(name.rfind('\\') + 1));
    // The producer captures its own copy of the file name rather than the `string_view`, so it
    // does not depend on the storage behind `name`.
    TAssetEntry& entry = registry.Add(std::string(name), [file, paint](const TAssetContext& context) {
        const TCairoCanvas picture = paint(context);
        // The preview drops everything from the first dot, so "wheel.jpg" previews as "wheel.png".
        Preview(context, picture, file.substr(0, file.find('.')));
        // Only names ending in ".jpg" become JPEG at quality 92; any other name is written as a
        // 24-bit BMP.
        return file.ends_with(".jpg") ? EncodeJpeg(picture.View(), kJpegQuality)
                                      : EncodeBmp24(picture.View());
    });
    entry.Inputs = With(kShapeInputs,
        {"assets/roulettewheel/WheelPictures.cpp", "assets/cardtable/ArtKit.cpp",
            "assets/fontpix/CairoCanvas.cpp", kNumberFont});
}

using TTrackWriter = std::string (*)(const std::vector<TTrackFrame>&);

// Track `track`'s frames or its sound script (`name` is BallTrackEntry or BallSoundsEntry), as text.
void AddTrackText(TAssetRegistry& registry, std::string (*name)(int), int track, TTrackWriter write)
{
    // Tracks are numbered from 1, so track 1 reads element 0; `track` must lie between 1 and the
    // number of entries in `kTrackPockets`.
    const int pocket = kTrackPockets[static_cast<std::size_t>(track - 1)];
    // Each track starts its seed search at its own base, so track 3 tries 3000, 3001 and so on
    // until a spin rests in its pocket.
    const auto firstSeed = static_cast<std::uint32_t>(track * 1000);
    TAssetEntry& entry = registry.Add(name(track), [pocket, firstSeed, write](const TAssetContext&) {
        // The track entry and the sound entry each run this search with the same pocket and
        // starting seed, so both describe the same flight.
        const std::string text = write(FlightEndingIn(pocket, firstSeed).Frames);
        // The text's bytes are stored as they are, with no terminating zero.
        return std::vector<std::uint8_t>(text.begin(), text.end());
    });
    entry.Inputs = With(
        kShapeInputs, {"assets/roulettewheel/BallFlight.cpp", "games/machines/roulette/RouletteTrack.cpp"});
}

void AddWheelEntries(TAssetRegistry& registry, const TAssetContext&)
{
    registry
        .Add(std::string(kWheelModel),
            [](const TAssetContext&) { return platform::gl::Write3ds(MakeWheelModel()); })
        .Inputs
        = With(kShapeInputs, {"platform/gl/Model.cpp"});
    registry
        .Add(std::string(kCentrePieceModel),
            [](const TAssetContext&) { return platform::gl::Write3ds(MakeCentrePieceModel()); })
        .Inputs
        = With(kShapeInputs, {"platform/gl/Model.cpp", "platform/gl/Scene.cpp"});

    // Each painter that draws text loads the number font itself from the context's sources.
    AddPicture(registry, kWheelDiskTexture, [](const TAssetContext& context) {
        return DrawDiskPicture(TFontFace(context.ReadSource(kNumberFont), kNumberFont));
    });
    AddPicture(registry, kWheelGoldTexture, [](const TAssetContext&) { return DrawGoldPicture(); });
    // The six faces pass 0 to 5, which `DrawRoomFace` maps to the cube's six directions.
    AddPicture(registry, kRoomFaceTextures[0], [](const TAssetContext&) { return DrawRoomFace(0); });
    AddPicture(registry, kRoomFaceTextures[1], [](const TAssetContext&) { return DrawRoomFace(1); });
    AddPicture(registry, kRoomFaceTextures[2], [](const TAssetContext&) { return DrawRoomFace(2); });
    AddPicture(registry, kRoomFaceTextures[3], [](const TAssetContext&) { return DrawRoomFace(3); });
    AddPicture(registry, kRoomFaceTextures[4], [](const TAssetContext&) { return DrawRoomFace(4); });
    AddPicture(registry, kRoomFaceTextures[5], [](const TAssetContext&) { return DrawRoomFace(5); });
    AddPicture(registry, kRoomSphereTexture, [](const TAssetContext&) { return DrawRoomSphere(); });
    AddPicture(registry, kWheelBackdropPicture, [](const TAssetContext& context) {
        return DrawWheelBackdrop(TFontFace(context.ReadSource(kNumberFont), kNumberFont));
    });
    AddPicture(registry, kWheelShadowPicture, [](const TAssetContext& context) {
        return DrawWheelShadow(TFontFace(context.ReadSource(kNumberFont), kNumberFont));
    });

    // Each track is the first simulated spin from its own run of seeds that rests in its pocket.
    for (int track = 1; track <= kTrackCount; ++track) {
        // Each track yields two entries, its frames and its sound script.
        AddTrackText(registry, BallTrackEntry, track, WriteTrack);
        AddTrackText(registry, BallSoundsEntry, track, WriteSoundScript);
    }
}

} // namespace

KORVELLA_ASSET_GROUP(AddWheelEntries);

} // namespace korvella
