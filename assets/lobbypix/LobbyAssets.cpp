// Producers of the lobby's pictures: the title screen, the games chooser and the table felts.
#include "archive/names/LobbyEntries.h"
#include "archive/names/TableEntries.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "assets/lobbypix/GamePictures.h"
#include "assets/lobbypix/LobbyPaint.h"
#include "assets/lobbypix/TitlePictures.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

// Registers the lobby's pictures with the asset registry. AddPicture wraps a drawing function in a
// producer that loads the bold font, draws, optionally writes a PNG preview and encodes the canvas
// as JPEG or 24-bit BMP. AddLobbyPictures calls it once per archive entry. Pictures that carry
// words are registered once per interface language; the rest, and the three plain felts, are
// registered once.
constexpr const char* kBoldFont = "assets/fonts/LiberationSans-Bold.ttf";

// Every entry gets this same list as its inputs: the font plus the sources that draw the pictures.
const std::vector<std::string> kInputs {kBoldFont, "assets/lobbypix/LobbyPaint.cpp",
    "assets/lobbypix/LobbyPaint.h", "assets/lobbypix/TitlePictures.cpp", "assets/lobbypix/GamePictures.cpp",
    "assets/fontpix/CairoCanvas.cpp", "assets/fontpix/FontFace.cpp"};

using TDraw = std::function<TCairoCanvas(const TFontFace&)>;

void Preview(const TAssetContext& context, const TCairoCanvas& picture, const std::string& file)
{
    // Previews are optional: with no preview directory set, nothing is written. Otherwise they go
    // into a "lobby" subfolder, which is created if it is missing.
    if (context.PreviewDir.empty())
        return;
    std::filesystem::create_directories(context.PreviewDir / "lobby");
    picture.SavePng(context.PreviewDir / "lobby" / file);
}

void AddPicture(
    TAssetRegistry& registry, const std::string& entry, const std::string& preview, TDraw draw, bool jpeg)
{
    registry
        .Add(entry,
            [preview, draw, jpeg](const TAssetContext& context) {
                const TFontFace face(context.ReadSource(kBoldFont), kBoldFont);
                const TCairoCanvas picture = draw(face);
                Preview(context, picture, preview);
                // JPEG at quality 90 is used for the title still and the felts; everything else
                // becomes a 24-bit BMP.
                return jpeg ? EncodeJpeg(picture.View(), 90) : EncodeBmp24(picture.View());
            })
        .Inputs
        = kInputs;
}

void AddLobbyPictures(TAssetRegistry& registry, const TAssetContext&)
{
    using namespace lobbypix;
    const auto bmp = [&registry](std::string_view entry, const std::string& preview, TDraw draw) {
        AddPicture(registry, std::string(entry), preview, std::move(draw), false);
    };
    // The pictures that carry words come in both interface languages (the lobby picks them by
    // the language it shows).
    const struct {
        // Russian selects the entry name, Preview prefixes the preview file ("" for English, "ru_"
        // for Russian), and Words holds the captions that get drawn.
        bool Russian;
        const char* Preview;
        const TPictureWords& Words;
    } languages[] = {{false, "", kEnglishWords}, {true, "ru_", kRussianWords}};
    for (const auto& language : languages) {
        const auto worded
            = [&language](std::string_view stem) { return WordedTitlePictureEntry(stem, language.Russian); };
        const std::string preview = language.Preview;
        const TPictureWords& words = language.Words;
        bmp(worded(kMainBackgroundStem), preview + "main_bg.png",
            [&words](const TFontFace& f) { return MainBackground(f, words); });
        bmp(worded(kLargeLogoStem), preview + "big.png",
            [&words](const TFontFace& f) { return LargeLogo(f, words); });
        // n is captured by value, so each game picture's producer keeps its own index; game 3, for
        // example, writes s_3.png or ru_s_3.png.
        for (int n = 0; n < kGamePictureCount; ++n)
            bmp(worded(GamePictureStem(n)), preview + "s_" + std::to_string(n) + ".png",
                [n, &words](const TFontFace& f) { return GameButton(f, n, words); });
    }
    bmp(TitlePictureEntry(kTopBarStem), "top_bg.png", TopBar);
    bmp(TitlePictureEntry(kMenuBarStem), "menu_bg.png", [](const TFontFace&) { return MenuBar(); });
    bmp(TitlePictureEntry(kSmallLogoStem), "small.png", SmallLogo);
    bmp(TitlePictureEntry(kFlagsStem), "flags.png", [](const TFontFace&) { return Flags(); });
    bmp(TitlePictureEntry(kMusicSwitchStem), "sound.png", [](const TFontFace&) { return MusicSwitch(); });
    bmp(kExitPicture, "exit.png", [](const TFontFace& f) { return ExitButton(f, false, false); });
    bmp(kExitLitPicture, "exitHl.png", [](const TFontFace& f) { return ExitButton(f, true, false); });
    bmp(kExitMaskPicture, "exita.png", [](const TFontFace& f) { return ExitButton(f, false, true); });
    bmp(kEditFieldPicture, "edit.png", [](const TFontFace&) { return EditField(); });
    bmp(kPageButtonPicture, "butt.png", [](const TFontFace&) { return PageButton(); });
    // The title still is registered directly so that it can be encoded as JPEG, since the bmp
    // helper always passes false.
    AddPicture(registry, std::string(kTitleStill), "title1.png", TitleStill, true);
    // The card tables (1 Caribbean poker, 3 blackjack, 6 war) draw their own felts; the others
    // are plain baize until their games draw them.
    for (const int n : {2, 4, 5})
        AddPicture(
            registry, BackgroundPicture(n), "fon" + std::to_string(n) + ".png",
            [n](const TFontFace&) { return TableFelt(n); }, true);
}

} // namespace

KORVELLA_ASSET_GROUP(AddLobbyPictures);

} // namespace korvella
