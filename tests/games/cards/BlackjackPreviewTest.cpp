// Pictures of the blackjack table with the generated art: a round in progress just after a split, and
// the same round settled. Saved as PNGs under the build folder ("cards-preview") to be looked at.
#include "assets/cardtable/ButtonPictures.h"
#include "assets/cardtable/ChipPictures.h"
#include "assets/cardtable/DeckPicture.h"
#include "assets/cardtable/PanelLayouts.h"
#include "assets/cardtable/TablePictures.h"
#include "assets/fontpix/DigitPictures.h"
#include "assets/fontpix/FontSheet.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "games/cards/BlackJack.h"
#include "games/cards/Chips.h"
#include "platform/core/PngFile.h"
#include "toolkit/Fonts.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace korvella
{
namespace
{

using platform::Bitmap32;
using platform::Surface;

// KORVELLA_SOURCE_DIR is set by the build; font files are read relative to it.
const std::filesystem::path kSource = KORVELLA_SOURCE_DIR;

TFontFace LoadFace(const char* file)
{
    // Reads the whole font file into memory and passes its bytes, with the relative path as the
    // name, to TFontFace.
    std::ifstream in(kSource / file, std::ios::binary);
    return TFontFace({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, file);
}

// Every picture the table reads, made by the asset generator's code and decoded again as the archive
// would give it.
std::map<std::string, Bitmap32, std::less<>> Pictures()
{
    const TFontFace bold = LoadFace("assets/fonts/LiberationSans-Bold.ttf");
    const TFontFace regular = LoadFace("assets/fonts/LiberationSans-Regular.ttf");
    // The transparent comparator lets `read` look up a std::string_view without first building a
    // std::string.
    std::map<std::string, Bitmap32, std::less<>> made;
    auto add = [&](const std::string& name, const TCairoCanvas& canvas) {
        // The file extension decides the encoding: ".jpg" names go through JPEG, every other name
        // through 24-bit BMP.
        const bool jpeg = name.ends_with(".jpg");
        platform::DecodeResult result
            = platform::DecodeImage(jpeg ? EncodeJpeg(canvas.View(), 94) : EncodeBmp24(canvas.View()), name);
        EXPECT_TRUE(result.Ok()) << result.ErrorMessage();
        // A picture that fails to decode is reported and left out of the map, so a later read of
        // it fails with "not generated".
        if (result.Ok())
            made.emplace(name, std::move(result).Value());
    };
    add("allcards.jpg", MakeDeckPicture(bold));
    add("card1alpha.bmp", MakeCardMask());
    add("card1sh.bmp", MakeCardShadowMask());
    add("allChips.bmp", MakeChipsPicture(bold));
    add("f_alphas.bmp", MakeChipMask());
    add("f_shads.bmp", MakeChipShadowMask());
    // Keys must match the names the table asks for exactly, backslashes included.
    add("pix\\CardFly1.jpg", MakeShoePicture());
    add("pix\\BlackJack\\arrow.bmp", MakeArrowPicture());
    add("pix\\BlackJack\\arrowa.bmp", MakeArrowMask());
    add("pix\\fon3.jpg", MakeTablePicture(TTableKind::Blackjack, bold, regular));
    const TButtonPanelLayout& layout = BlackjackLayout().Panel;
    // Each panel button n gets two pictures, stem n ".bmp" and stem n "e.bmp", built with the last
    // flag true and false respectively.
    for (int n = 1; n <= layout.Buttons; ++n) {
        const std::string stem = std::string(layout.PicturePrefix) + std::to_string(n);
        add(stem + ".bmp", MakeButtonPicture(bold, BlackjackPanelArt(), n, true));
        add(stem + "e.bmp", MakeButtonPicture(bold, BlackjackPanelArt(), n, false));
    }
    add(std::string(layout.HitMap), MakeHitMap(BlackjackPanelArt()));
    // The bet digits and the font sheet each come as a colour picture and a mask, stored under
    // separate names.
    const TAlphaSplit bet = MakeBetDigits(bold);
    add(std::string(kBetDigitsPicture), bet.Colour);
    add(std::string(kBetDigitsMask), bet.Mask);
    add(std::string(kScoreDigitsPicture), MakeScoreStrip(bold));
    const TFontSheet font = MakeFontSheet(regular);
    add(std::string(kFontPicture), font.Picture.Colour);
    add(std::string(kFontMask), font.Picture.Mask);
    return made;
}

void SaveScreen(const Surface& screen, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(KORVELLA_BINARY_DIR) / "cards-preview";
    // create_directories does nothing when the folder already exists, so repeated runs overwrite
    // the PNGs.
    std::filesystem::create_directories(folder);
    // Pixels starts empty and is filled row by row, three bytes per pixel; 800 × 600 gives
    // 1,440,000 bytes.
    platform::RgbImage image {screen.Width(), screen.Height(), {}};
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            // The surface holds RGB565 pixels; each is widened to a colour before its 8-bit
            // channels are taken.
            const platform::Color32 c = platform::FromRgb565(screen.Pixel(x, y));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::RedOf(c)));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::GreenOf(c)));
            image.Pixels.push_back(static_cast<std::uint8_t>(platform::BlueOf(c)));
        }
    }
    std::string error;
    EXPECT_TRUE(platform::WritePng((folder / name).string(), image, error)) << error;
}

TEST(BlackjackPreview, ARoundWithASplitInProgressAndSettled)
{
    const auto pictures = Pictures();
    // Serves the table and the fonts from the generated map instead of an archive, failing for any
    // name that was not generated.
    const auto read = [&pictures](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": not generated");
        return it->second;
    };
    // The table picture is both the background the game redraws from and the screen's initial
    // contents.
    Surface background = pictures.at("pix\\fon3.jpg").ToSurface();
    Surface screen {800, 600};
    screen.CopyRect(screen.ClientRect(), background);
    // One local balance is shared by the fonts context and the link; the game updates it through
    // SetBalance.
    Amount balance = WholeUnits(1000);
    TFonts fonts;
    TFontsContext fontsContext;
    // These lambdas capture locals by reference, so fonts and game must not outlive this test
    // body.
    fontsContext.BackSurface = [&screen] { return &screen; };
    fontsContext.CurrentBackground = [&background]() -> const Surface* { return &background; };
    fontsContext.Balance = [&balance] { return balance; };
    fontsContext.LoggedIn = [] { return true; };
    fontsContext.PlayerName = [] { return std::string("ann"); };
    fonts.SetContext(fontsContext);
    fonts.LoadFonts(read);

    // Replies are handed out in order, one per ReadReply; the scripted round reads at most these
    // four.
    std::deque<std::string> replies {"0:bj", "0:H6(8182)H2(T493)H0(71)", "0:H6(A3)H5(T2)", "0:H0(92K1)"};
    std::vector<std::string> sent;
    TCardTableContext context;
    context.BackSurface = [&screen] { return &screen; };
    context.Background = [&background] { return &background; };
    // A no-op flip and an instant wait let the round run with no delays while still drawing into
    // the screen.
    context.Flip = [] {};
    context.ReadPicture = read;
    context.Fonts = &fonts;
    context.Wait = [](std::uint32_t) {};
    context.AnimationSpeed = [] { return 100; };
    context.LoggedIn = [] { return true; };
    // Each command is recorded and reported as sent, so the exact sequence can be checked after
    // the round.
    context.SendCommand = [&sent](const std::string& command) {
        sent.push_back(command);
        return true;
    };
    TBlackjackLink link;
    link.ReadReply = [&replies] {
        std::string reply = replies.front();
        replies.pop_front();
        return reply;
    };
    link.ReplyLost = [] { return false; };
    link.GetAccount = [&balance] { return balance; };
    link.Balance = [&balance] { return balance; };
    link.SetBalance = [&balance](Amount value) { balance = value; };
    link.DrawAccount = [&fonts] { fonts.DrawAccount(); };
    // Only the two keys this round shows have text; any other key gives an empty string.
    link.Text = [](std::string_view key) {
        return std::string(key == "inf10" ? "Make your decision" : key == "inf12" ? "Place your bets" : "");
    };
    link.DrawMessage = [&fonts](std::string_view text) { fonts.DrawMessage(text); };

    TBlackJack game(context, link);
    game.EnterBlackjack();
    // Buttons are numbered from 1: button 3 uses ProbePoints[2], offset by the panel's HitOrigin.
    // Moving the mouse first puts the game in the state a real click would follow.
    const auto press = [&game](int button) {
        const TPoint probe = BlackjackLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = BlackjackLayout().Panel.HitOrigin;
        game.BlackjackMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game.BlackjackMouseDown(platform::MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    };
    // Clicks two pixels inside the chip's tray area, so the click does not fall on its edge.
    const auto chip = [&game](int n) {
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(n - 1));
        game.BlackjackMouseDown(platform::MouseButton::Left, area.Left + 2, area.Top + 2);
    };
    // Two table clicks, each followed by a chip, then two button presses; the recorded commands
    // checked below come from these steps.
    game.BlackjackMouseDown(platform::MouseButton::Left, 200, 300);
    chip(3);
    game.BlackjackMouseDown(platform::MouseButton::Left, 600, 300);
    chip(4);
    press(3);
    press(2);
    // The split hand and the current hand are checked before the first picture, so it really shows
    // a split in progress.
    ASSERT_TRUE(game.Round().Hand(5).Split);
    ASSERT_EQ(game.Round().CurrentHand, 6);
    game.ArrowTick();
    SaveScreen(screen, "blackjack-round-in-progress.png");
    // One stand for each hand still waiting.
    press(4);
    press(4);
    press(4);
    EXPECT_EQ(
        sent, (std::vector<std::string> {"start=bj", "bets=10:0:25", "split", "stand", "stand", "stand"}));
    ASSERT_TRUE(game.RoundOver());
    // The dealer's 7, 9 and king bust: all three hands win double their bets.
    EXPECT_EQ(balance, WholeUnits(1000 - 60 + 120));
    SaveScreen(screen, "blackjack-settled-split.png");
    // Leaves the table once the round is over.
    game.LeaveBlackjack();
}

} // namespace
} // namespace korvella
