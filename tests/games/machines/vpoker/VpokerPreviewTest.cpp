// Pictures of the video poker machine with the generated art: a dealt hand with its holds, a winning draw
// with its pay table row lit, and the double-up waiting for the pick. Saved as PNGs under the build
// folder ("vpoker-preview") to be looked at.
#include "assets/fontpix/DigitPictures.h"
#include "assets/fontpix/FontSheet.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "assets/vpokerpix/VpokerPictures.h"
#include "games/host/TNullGameHost.h"
#include "games/machines/vpoker/Vpoker.h"
#include "platform/core/PngFile.h"
#include "toolkit/Fonts.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace korvella
{
namespace
{

namespace L = VpokerLayout;
using platform::Surface;
using B = TVpokerButton;

// The source tree's root as the build gives it; the font files are read from paths below it.
const std::filesystem::path kSource = KORVELLA_SOURCE_DIR;

// Reads the whole font file into bytes and passes the relative path along as the face's name; a
// file that fails to open gives an empty byte range.
TFontFace LoadFace(const char* file)
{
    std::ifstream in(kSource / file, std::ios::binary);
    return TFontFace({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, file);
}

// Every picture the machine and the fonts read, made by the generator's code and decoded again as the
// archive would give it.
std::map<std::string, platform::Bitmap32, std::less<>> Pictures()
{
    const TFontFace bold = LoadFace("assets/fonts/LiberationSans-Bold.ttf");
    const TFontFace regular = LoadFace("assets/fonts/LiberationSans-Regular.ttf");
    std::map<std::string, platform::Bitmap32, std::less<>> made;
    // The name's ending picks the encoding: ".jpg" names go through JPEG at quality 95 and all
    // others through 24-bit BMP. The bytes are then decoded again, so the machine sees the same
    // lossy pixels the archive would hold. A picture that fails to decode fails the test and stays
    // out of the map, so a later lookup of it with `at` throws.
    auto add = [&](const std::string& name, const TCairoCanvas& canvas) {
        const bool jpeg = name.ends_with(".jpg");
        platform::DecodeResult result
            = platform::DecodeImage(jpeg ? EncodeJpeg(canvas.View(), 95) : EncodeBmp24(canvas.View()), name);
        EXPECT_TRUE(result.Ok()) << result.ErrorMessage();
        if (result.Ok())
            made.emplace(name, std::move(result).Value());
    };
    add("pix\\fon4.jpg", MakeVpokerCabinet(bold, regular));
    add("pix\\Vpoker\\btns1.jpg", MakeVpokerButtons(bold, false));
    add("pix\\Vpoker\\btns2.jpg", MakeVpokerButtons(bold, true));
    add("pix\\Vpoker\\allcards.bmp", MakeVpokerCards(bold));
    add("pix\\Vpoker\\hold.jpg", MakeVpokerHoldMarker(bold));
    add("pix\\Vpoker\\bets.jpg", MakeVpokerPayTable(bold));
    add("pix\\Vpoker\\digs1.jpg", MakeVpokerDigits(bold));
    add("pix\\Vpoker\\credbon.jpg", MakeVpokerCreditPanel(bold));
    add("pix\\Vpoker\\windoubl.jpg", MakeVpokerWinLabels(bold));
    add("pix\\Vpoker\\statch.jpg", MakeVpokerDrawPrompt(bold));
    // The bet digits come as a colour picture and a separate mask, each stored under its own name;
    // the font sheet below is split the same way.
    const TAlphaSplit bet = MakeBetDigits(bold);
    add(std::string(kBetDigitsPicture), bet.Colour);
    add(std::string(kBetDigitsMask), bet.Mask);
    add(std::string(kScoreDigitsPicture), MakeScoreStrip(bold));
    const TFontSheet font = MakeFontSheet(regular);
    add(std::string(kFontPicture), font.Picture.Colour);
    add(std::string(kFontMask), font.Picture.Mask);
    return made;
}

// Turns the RGB565 screen into 8-bit RGB, top row first, with three bytes per pixel in red, green,
// blue order. It writes the result as a PNG in the preview folder and reports a failed write
// without stopping the test.
void SaveScreen(const Surface& screen, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(KORVELLA_BINARY_DIR) / "vpoker-preview";
    std::filesystem::create_directories(folder);
    platform::RgbImage image {screen.Width(), screen.Height(), {}};
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            const platform::Color32 c = platform::FromRgb565(screen.Pixel(x, y));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::RedOf(c)));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::GreenOf(c)));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::BlueOf(c)));
        }
    }
    std::string error;
    EXPECT_TRUE(platform::WritePng((folder / name).string(), image, error)) << error;
}

// The machine's host with the generated pictures and the real fonts module for the balance box.
class TPreviewHost : public TNullGameHost
{
public:
    TPreviewHost(Surface& screen, Surface& background)
        : TNullGameHost(screen, background)
    {
    }
    // Both calls go through FontsModule, so the fonts module has to be attached before the machine
    // is made and starts drawing.
    void DrawAccount() override { FontsModule->DrawAccount(); }
    void DrawMessage(std::string_view text) override { FontsModule->DrawMessage(text); }
};

// Presses a button at the centre of its panel rectangle, with two exceptions: Deal is pressed at x
// 612, and the card buttons, whose enum values run below kVpokerCards, are pressed at y 465.
void Click(TVpoker& machine, B button)
{
    const TVpokerRect r = L::ButtonRect(button);
    const bool card = static_cast<int>(button) < kVpokerCards;
    machine.VideoPokerClick(
        button == B::Deal ? 612 : L::PanelX + r.X + r.W / 2, card ? 465 : L::PanelY + r.Y + r.H / 2);
}

TEST(VpokerPreview, ADealtHandAWinAndTheDoubleUp)
{
    const auto pictures = Pictures();
    Surface background = pictures.at("pix\\fon4.jpg").ToSurface();
    Surface screen {800, 600};
    screen.CopyRect(screen.ClientRect(), background);
    TPreviewHost host(screen, background);
    host.Pictures = pictures;
    host.Money = WholeUnits(1000);
    host.Online = true;
    // The scripted replies answer the start, then the deal (K1 K3 Q3 T3 J3), then the one card
    // drawn for the first position (A3, which makes A3 K3 Q3 T3 J3), then the double-up's dealer
    // card.
    host.Replies = {"0:vp", "0:H(K1K3Q3T3J3)", "0:H(A3)", "0:H(92)"};

    TFonts fonts;
    TFontsContext fontsContext;
    fontsContext.BackSurface = [&screen] { return &screen; };
    fontsContext.CurrentBackground = [&background]() -> const Surface* { return &background; };
    // These lambdas hold the screen, background and host by reference, so they stay valid only
    // while this test's locals live.
    fontsContext.Balance = [&host] { return host.Money; };
    fontsContext.LoggedIn = [] { return true; };
    fontsContext.PlayerName = [] { return std::string("ann"); };
    fonts.SetContext(fontsContext);
    // The fonts read their pictures from the generated map; an entry that was not generated comes
    // back as a failure that names it.
    fonts.LoadFonts([&pictures](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": not generated");
        return it->second;
    });
    host.FontsModule = &fonts;

    TVpoker machine(host);
    machine.StartVideoPoker();
    ASSERT_TRUE(machine.Entered());
    fonts.DrawPlayerName();
    Click(machine, B::BetUp);
    Click(machine, B::Deal);
    // The machine holds the kings; the player holds the four toward the royal instead.
    ASSERT_EQ(machine.HandState(), 1);
    // Card1 drops the automatic hold on K1, and Card3 to Card5 hold Q3, T3 and J3 next to K3, so
    // the draw replaces only the first card.
    Click(machine, B::Card1);
    Click(machine, B::Card3);
    Click(machine, B::Card4);
    Click(machine, B::Card5);
    // Four ticks outlast the three-tick pressed look, so the saved picture shows the buttons up
    // again.
    for (int tick = 0; tick < 4; ++tick)
        machine.VideoPokerTick();
    SaveScreen(screen, "vpoker-dealt-with-holds.png");

    Click(machine, B::Deal);
    ASSERT_EQ(machine.LitPayRow(), VpokerRank::RoyalFlush);
    // One step up from the entry bet makes 0.15, and the royal pays 250 times that: 37.50.
    EXPECT_EQ(machine.Win(), WholeUnits(250) * 15 / 100);
    for (int tick = 0; tick < 4; ++tick)
        machine.VideoPokerTick();
    SaveScreen(screen, "vpoker-win-pay-row-lit.png");

    Click(machine, B::Double);
    ASSERT_TRUE(machine.DoubleActive());
    for (int tick = 0; tick < 4; ++tick)
        machine.VideoPokerTick();
    SaveScreen(screen, "vpoker-double-up.png");
    // "change=10000" marks the first card as the one replaced; no card is ever picked, so no "hit"
    // follows the double.
    EXPECT_EQ(host.Sent, (std::vector<std::string> {"start=vp", "bet=0.15", "change=10000", "double"}));
}

} // namespace
} // namespace korvella
