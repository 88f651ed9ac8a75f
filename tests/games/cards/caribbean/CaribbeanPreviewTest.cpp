// Pictures of the Caribbean poker table with the generated art: a dealt hand with two cards chosen for
// an exchange, and a called hand settled with the hand-name plaques. Saved as PNGs under the build folder
// ("cards-preview") to be looked at.
#include "assets/cardtable/ButtonPictures.h"
#include "assets/cardtable/ChipPictures.h"
#include "assets/cardtable/DeckPicture.h"
#include "assets/cardtable/HandPlaques.h"
#include "assets/cardtable/PanelLayouts.h"
#include "assets/cardtable/TablePictures.h"
#include "assets/fontpix/DigitPictures.h"
#include "assets/fontpix/FontSheet.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "games/cards/Chips.h"
#include "games/cards/TableLayout.h"
#include "games/cards/caribbean/CPoker.h"
#include "games/host/TNullGameHost.h"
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

// Root of the source tree; both fonts are read from paths below it.
const std::filesystem::path kSource = KORVELLA_SOURCE_DIR;

// Reads the whole file into the face, keeping the relative path as its name; a file that cannot be
// opened gives an empty byte range.
TFontFace LoadFace(const char* file)
{
    std::ifstream in(kSource / file, std::ios::binary);
    return TFontFace({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, file);
}

// Every picture the table reads, made by the asset generator's code and decoded again as the archive
// would give it.
std::map<std::string, Bitmap32, std::less<>> Pictures()
{
    const TFontFace bold = LoadFace("assets/fonts/LiberationSans-Bold.ttf");
    const TFontFace regular = LoadFace("assets/fonts/LiberationSans-Regular.ttf");
    std::map<std::string, Bitmap32, std::less<>> made;
    // Encodes each canvas by its name's extension, JPEG for ".jpg" and 24-bit BMP for the rest,
    // then decodes it again, so the table gets pictures that went through the same encoding. A
    // failed decode fails the test and leaves the name out of the map, so a later lookup of it
    // reports "not generated".
    auto add = [&](const std::string& name, const TCairoCanvas& canvas) {
        const bool jpeg = name.ends_with(".jpg");
        platform::DecodeResult result
            = platform::DecodeImage(jpeg ? EncodeJpeg(canvas.View(), 94) : EncodeBmp24(canvas.View()), name);
        EXPECT_TRUE(result.Ok()) << result.ErrorMessage();
        if (result.Ok())
            made.emplace(name, std::move(result).Value());
    };
    add("allcards.jpg", MakeDeckPicture(bold));
    add("card1alpha.bmp", MakeCardMask());
    add("card1sh.bmp", MakeCardShadowMask());
    add("allChips.bmp", MakeChipsPicture(bold));
    add("f_alphas.bmp", MakeChipMask());
    add("f_shads.bmp", MakeChipShadowMask());
    // Keys must match the lookups exactly, backslashes included: the read lambda finds entries by
    // the same string, and the test itself fetches "pix\\fon1.jpg" below.
    add("pix\\CardFly1.jpg", MakeShoePicture());
    add("pix\\fon1.jpg", MakeTablePicture(TTableKind::CaribbeanPoker, bold, regular));
    const TButtonPanelLayout& layout = CaribbeanPokerLayout().Panel;
    // Buttons are numbered from 1. Each gets two pictures: the plain stem, made with true, and the
    // stem with "e", made with false.
    for (int n = 1; n <= layout.Buttons; ++n) {
        const std::string stem = std::string(layout.PicturePrefix) + std::to_string(n);
        add(stem + ".bmp", MakeButtonPicture(bold, CaribbeanPanelArt(), n, true));
        add(stem + "e.bmp", MakeButtonPicture(bold, CaribbeanPanelArt(), n, false));
    }
    add(std::string(layout.HitMap), MakeHitMap(BlackjackPanelArt()));
    // Plaques are numbered 1 to kHandPlaqueCount.
    for (int n = 1; n <= kHandPlaqueCount; ++n)
        add("pix\\CPoker\\win" + std::to_string(n) + ".jpg", MakeHandPlaque(bold, n));
    // The bet digits come as a colour picture and a separate mask, stored under two names.
    const TAlphaSplit bet = MakeBetDigits(bold);
    add(std::string(kBetDigitsPicture), bet.Colour);
    add(std::string(kBetDigitsMask), bet.Mask);
    add(std::string(kScoreDigitsPicture), MakeScoreStrip(bold));
    // The font sheet is split the same way; the fonts module reads both halves through read.
    const TFontSheet font = MakeFontSheet(regular);
    add(std::string(kFontPicture), font.Picture.Colour);
    add(std::string(kFontMask), font.Picture.Mask);
    return made;
}

// Converts the RGB565 screen to three bytes per pixel, row by row from the top, and writes a PNG
// under the build folder, creating the folder first. A failed write fails the test without
// stopping it.
void SaveScreen(const Surface& screen, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(KORVELLA_BINARY_DIR) / "cards-preview";
    std::filesystem::create_directories(folder);
    // Pixels starts empty and is filled by push_back, ending at width × height × 3 bytes.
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

TEST(CaribbeanPreview, ADealtHandWithTwoCardsChosenAndACalledHandSettled)
{
    const auto pictures = Pictures();
    // Lookup handed to the fonts module: an unknown entry becomes a failed decode carrying a
    // message, not an exception.
    const auto read = [&pictures](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": not generated");
        return it->second;
    };
    // The screen starts as a copy of the decoded table picture, so everything the game draws lands
    // on the table.
    Surface background = pictures.at("pix\\fon1.jpg").ToSurface();
    Surface screen {800, 600};
    screen.CopyRect(screen.ClientRect(), background);
    // One balance is shared by the fonts context below and, through Purse, by the host, so a
    // settlement shows in both.
    Amount balance = WholeUnits(1000);
    TFonts fonts;
    TFontsContext fontsContext;
    // These lambdas capture by reference, so screen, background and balance must outlive fonts.
    fontsContext.BackSurface = [&screen] { return &screen; };
    fontsContext.CurrentBackground = [&background]() -> const Surface* { return &background; };
    fontsContext.Balance = [&balance] { return balance; };
    fontsContext.LoggedIn = [] { return true; };
    fontsContext.PlayerName = [] { return std::string("ann"); };
    fonts.SetContext(fontsContext);
    fonts.LoadFonts(read);

    // Two nines and junk against the queen; two cards exchanged for a third nine and a king; the dealer
    // qualifies with a pair of queens.
    std::deque<std::string> replies {"0:cp", "0:H(91923374K2) D(Q3XXXXXXXX)", "0:H(94K1)", "0:D(Q4523162)"};
    // The quiet host answering from the replies above, writing with the real fonts module.
    struct TPreviewHost : TNullGameHost {
        using TNullGameHost::TNullGameHost;
        void DrawAccount() override { FontsModule->DrawAccount(); }
        std::string Text(std::string_view key) override
        {
            return std::string(key == "inf5" ? "Choose cards to change, or call"
                    : key == "inf4"          ? "Place your ante"
                                             : "");
        }
        void DrawMessage(std::string_view text) override { FontsModule->DrawMessage(text); }
        // Must be set before the game asks for or changes the balance, since all three overrides
        // dereference it.
        Amount* Purse = nullptr;
        Amount GetAccount() override { return *Purse; }
        Amount Balance() override { return *Purse; }
        void SetBalance(Amount value) override { *Purse = value; }
    };
    TPreviewHost host(screen, background);
    host.Pictures = pictures;
    host.FontsModule = &fonts;
    host.Speed = 100;
    host.Online = true;
    host.Replies = replies;
    host.Purse = &balance;
    // A reference, so it sees every command the game sends after this point.
    const std::vector<std::string>& sent = host.Sent;

    TCPoker game(host);
    game.EnterCaribbean();
    // Buttons are 1-based: button n uses ProbePoints[n - 1] offset by HitOrigin, with a move
    // before the click.
    const auto press = [&game](int button) {
        const TPoint probe
            = CaribbeanPokerLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = CaribbeanPokerLayout().Panel.HitOrigin;
        game.CaribbeanMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game.CaribbeanMouseDown(platform::MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    };
    // The fourth tray chip; the ante it places is checked as "ante=25" in the sent list.
    const auto& chip = kTrayClickAreas.at(3);
    game.CaribbeanMouseDown(platform::MouseButton::Left, chip.Left + 2, chip.Top + 2);
    press(3);
    ASSERT_EQ(game.Phase(), CaribbeanPhase::Playing);
    // These two clicks choose the cards that the later "change=00101" marks as third and fifth.
    game.CaribbeanMouseDown(platform::MouseButton::Left, 400, 390);
    game.CaribbeanMouseDown(platform::MouseButton::Left, 520, 390);
    game.CaribbeanMouseMove(300, 540);
    SaveScreen(screen, "caribbean-two-cards-chosen.png");
    // Button 4 sends the change and 6 the call, in the order checked below.
    press(4);
    press(6);
    EXPECT_EQ(sent, (std::vector<std::string> {"start=cp", "ante=25", "change=00101", "call"}));
    ASSERT_EQ(game.Phase(), CaribbeanPhase::Settled);
    // Picture numbers match the ranks in the rules tests, where a non-zero rank is its own
    // picture: three of a kind ranks 4 and a pair ranks 2.
    EXPECT_EQ(game.PlayerPicture(), 4);
    EXPECT_EQ(game.DealerPicture(), 2);
    // Three nines beat the queens: 4 x 25 + 2 x 25 x 3 back for the 75 staked and the 50 exchange.
    EXPECT_EQ(balance, WholeUnits(1000 - 25 - 50 - 50 + 250));
    SaveScreen(screen, "caribbean-called-hand-settled.png");
    game.LeaveCaribbean();
}

} // namespace
} // namespace korvella
