// Producers of the lobby's pictures: the title screen, the games chooser and the table felts.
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

constexpr const char* kBoldFont = "assets/fonts/LiberationSans-Bold.ttf";

const std::vector<std::string> kInputs {kBoldFont, "assets/lobbypix/LobbyPaint.cpp",
    "assets/lobbypix/LobbyPaint.h", "assets/lobbypix/TitlePictures.cpp", "assets/lobbypix/GamePictures.cpp",
    "assets/fontpix/CairoCanvas.cpp", "assets/fontpix/FontFace.cpp"};

using TDraw = std::function<TCairoCanvas(const TFontFace&)>;

void Preview(const TAssetContext& context, const TCairoCanvas& picture, const std::string& file)
{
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
                return jpeg ? EncodeJpeg(picture.View(), 90) : EncodeBmp24(picture.View());
            })
        .Inputs
        = kInputs;
}

void AddLobbyPictures(TAssetRegistry& registry, const TAssetContext&)
{
    using namespace lobbypix;
    const auto bmp = [&registry](const std::string& entry, const std::string& preview, TDraw draw) {
        AddPicture(registry, entry, preview, std::move(draw), false);
    };
    // The pictures that carry words come in both interface languages, the Russian ones below
    // "pix\\title\\ru\\" (the lobby picks them by the language it shows).
    const struct {
        const char* Folder;
        const char* Preview;
        const TPictureWords& Words;
    } languages[] = {{"pix\\title\\", "", kEnglishWords}, {"pix\\title\\ru\\", "ru_", kRussianWords}};
    for (const auto& language : languages) {
        const std::string folder = language.Folder;
        const std::string preview = language.Preview;
        const TPictureWords& words = language.Words;
        bmp(folder + "main_bg.bmp", preview + "main_bg.png",
            [&words](const TFontFace& f) { return MainBackground(f, words); });
        bmp(folder + "big.bmp", preview + "big.png",
            [&words](const TFontFace& f) { return LargeLogo(f, words); });
        for (int n = 0; n < kGameCount; ++n)
            bmp(folder + "s_" + std::to_string(n) + ".bmp", preview + "s_" + std::to_string(n) + ".png",
                [n, &words](const TFontFace& f) { return GameButton(f, n, words); });
    }
    bmp("pix\\title\\top_bg.bmp", "top_bg.png", TopBar);
    bmp("pix\\title\\menu_bg.bmp", "menu_bg.png", [](const TFontFace&) { return MenuBar(); });
    bmp("pix\\title\\small.bmp", "small.png", SmallLogo);
    bmp("pix\\title\\flags.bmp", "flags.png", [](const TFontFace&) { return Flags(); });
    bmp("pix\\title\\sound.bmp", "sound.png", [](const TFontFace&) { return MusicSwitch(); });
    bmp("pix\\title\\exit.bmp", "exit.png", [](const TFontFace& f) { return ExitButton(f, false, false); });
    bmp("pix\\title\\exitHl.bmp", "exitHl.png",
        [](const TFontFace& f) { return ExitButton(f, true, false); });
    bmp("pix\\title\\exita.bmp", "exita.png", [](const TFontFace& f) { return ExitButton(f, false, true); });
    bmp("temp\\edit.bmp", "edit.png", [](const TFontFace&) { return EditField(); });
    bmp("temp\\butt.bmp", "butt.png", [](const TFontFace&) { return PageButton(); });
    AddPicture(registry, "pix\\title\\title1.jpg", "title1.png", TitleStill, true);
    // The card tables (1 Caribbean poker, 3 blackjack, 6 war) draw their own felts; the others
    // are plain baize until their games draw them.
    for (const int n : {2, 4, 5})
        AddPicture(
            registry, "pix\\fon" + std::to_string(n) + ".jpg", "fon" + std::to_string(n) + ".png",
            [n](const TFontFace&) { return TableFelt(n); }, true);
}

} // namespace

KORVELLA_ASSET_GROUP(AddLobbyPictures);

} // namespace korvella
