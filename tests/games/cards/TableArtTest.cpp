// The generated card table pictures through the table machine: hit maps that name every button
// at its probe point, button faces where their regions are, and the three tables laid with
// cards and chips (saved as PNGs under the build folder to be looked at).
#include "archive/DataStream.h"
#include "assets/cardtable/ButtonPictures.h"
#include "assets/cardtable/ChipPictures.h"
#include "assets/cardtable/DeckPicture.h"
#include "assets/cardtable/PanelLayouts.h"
#include "assets/cardtable/TablePictures.h"
#include "assets/fontpix/DigitPictures.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "games/cards/TCardTable.h"
#include "games/cards/blackjack/BlackJack.h"
#include "games/common/CardList.h"
#include "games/host/TNullGameHost.h"
#include "platform/core/PngFile.h"
#include "toolkit/Fonts.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>

namespace korvella
{
namespace
{

using platform::Bitmap32;
using platform::Surface;

// Root of the source tree, taken from a build-defined macro; the fonts below are read relative to
// it.
const std::filesystem::path kSource = KORVELLA_SOURCE_DIR;

// Reads the whole font file as raw bytes and builds the face from them, with the relative path
// given as its name.
TFontFace LoadFace(const char* file)
{
    std::ifstream in(kSource / file, std::ios::binary);
    return TFontFace({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, file);
}

// A failed decode records a non-fatal failure carrying the decoder's message and returns an empty
// Bitmap32, so the caller goes on building the rest of the map.
Bitmap32 Decoded(const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    platform::DecodeResult result = platform::DecodeImage(bytes, name);
    EXPECT_TRUE(result.Ok()) << result.ErrorMessage();
    return result.Ok() ? std::move(result).Value() : Bitmap32();
}

// Every picture as the archive carries it (JPEG or 24-bit BMP), decoded again.
const std::map<std::string, Bitmap32, std::less<>>& Pictures()
{
    // Built once, on the first call, and shared by every test in this binary. Each picture is
    // encoded the way the archive stores it and then decoded back, so the tests see the same JPEG
    // losses the game would.
    static const auto pictures = [] {
        const TFontFace bold = LoadFace("assets/fonts/LiberationSans-Bold.ttf");
        const TFontFace regular = LoadFace("assets/fonts/LiberationSans-Regular.ttf");
        std::map<std::string, Bitmap32, std::less<>> made;
        // The encoder is picked by extension: a name ending ".jpg" is JPEG at quality 94, and
        // every other name is a 24-bit BMP. emplace keeps the first picture if a name comes twice.
        auto add = [&](const std::string& name, const TCairoCanvas& canvas) {
            const bool jpeg = name.ends_with(".jpg");
            made.emplace(
                name, Decoded(jpeg ? EncodeJpeg(canvas.View(), 94) : EncodeBmp24(canvas.View()), name));
        };
        add("allcards.jpg", MakeDeckPicture(bold));
        add("card1alpha.bmp", MakeCardMask());
        add("card1sh.bmp", MakeCardShadowMask());
        add("allChips.bmp", MakeChipsPicture(bold));
        add("f_alphas.bmp", MakeChipMask());
        add("f_shads.bmp", MakeChipShadowMask());
        add("pix\\CardFly1.jpg", MakeShoePicture());
        add("pix\\BlackJack\\arrow.bmp", MakeArrowPicture());
        add("pix\\BlackJack\\arrowa.bmp", MakeArrowMask());
        add("pix\\fon1.jpg", MakeTablePicture(TTableKind::CaribbeanPoker, bold, regular));
        add("pix\\fon3.jpg", MakeTablePicture(TTableKind::Blackjack, bold, regular));
        add("pix\\fon6.jpg", MakeTablePicture(TTableKind::War, bold, regular));
        const std::pair<TTableKind, TPanelArt> panels[] = {{TTableKind::Blackjack, BlackjackPanelArt()},
            {TTableKind::CaribbeanPoker, CaribbeanPanelArt()}, {TTableKind::War, WarPanelArt()}};
        for (const auto& [kind, art] : panels) {
            const TButtonPanelLayout& layout = LayoutOf(kind).Panel;
            // Buttons are numbered from 1. Each gets two pictures, the true and the false variant:
            // with prefix P and n = 2 these are "P2.bmp" and "P2e.bmp", the names the first test
            // looks up.
            for (int n = 1; n <= layout.Buttons; ++n) {
                const std::string stem = std::string(layout.PicturePrefix) + std::to_string(n);
                add(stem + ".bmp", MakeButtonPicture(bold, art, n, true));
                add(stem + "e.bmp", MakeButtonPicture(bold, art, n, false));
            }
            // Only the blackjack and war art get a hit map drawn here.
            if (kind != TTableKind::CaribbeanPoker)
                add(std::string(layout.HitMap), MakeHitMap(art));
        }
        // The fonts module's bet digits, for the amounts beside the stacks.
        const TAlphaSplit bet = MakeBetDigits(bold);
        // The colour part and its mask are stored as two separate pictures, under the names the
        // fonts module asks for.
        add(std::string(kBetDigitsPicture), bet.Colour);
        add(std::string(kBetDigitsMask), bet.Mask);
        return made;
    }();
    return pictures;
}

// Lookup handed to TFonts::LoadFonts. A name that was never generated becomes a Failure that names
// the entry; otherwise the stored bitmap is returned as a successful result.
platform::DecodeResult Read(std::string_view entry)
{
    const auto it = Pictures().find(entry);
    if (it == Pictures().end())
        return platform::DecodeResult::Failure(std::string(entry) + ": not generated");
    return it->second;
}

// Converts the 16-bit RGB565 screen to packed 8-bit RGB and writes it as a PNG under the build
// folder's cards-preview directory. create_directories does nothing if the folder already exists.
// A failed write is a non-fatal expectation that carries the error text.
void SaveScreen(const Surface& screen, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(KORVELLA_BINARY_DIR) / "cards-preview";
    std::filesystem::create_directories(folder);
    // Pixels starts empty and grows by three bytes per pixel, row by row and left to right: an
    // 800×600 screen gives 1,440,000 bytes.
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

TEST(TableArt, EveryProbePointNamesItsOwnButtonAndItsPicturesCoverIt)
{
    for (const TTableLayout* layout : {&BlackjackLayout(), &CaribbeanPokerLayout(), &WarLayout()}) {
        const TButtonPanelLayout& panel = layout->Panel;
        const Bitmap32& hitMap = Pictures().at(std::string(panel.HitMap));
        std::set<platform::Color32> colours;
        for (int n = 1; n <= panel.Buttons; ++n) {
            // ProbePoints is indexed from 0 while buttons count from 1, so button n's probe sits
            // at n - 1.
            const TPoint probe = panel.ProbePoints[static_cast<std::size_t>(n - 1)];
            const platform::Color32 colour = hitMap.Pixel(probe.X, probe.Y);
            // Only the low 24 bits are compared with zero, so the top byte is ignored. The probe
            // must land on a coloured pixel, not on the black that names no button.
            EXPECT_NE(colour & 0xFFFFFFu, 0u) << layout->Name << " button " << n;
            colours.insert(colour);
            // The mouse at the probe's screen point names button n ...
            const int x = panel.HitOrigin.X + probe.X;
            const int y = panel.HitOrigin.Y + probe.Y;
            EXPECT_EQ(ButtonAtPoint(PixelsOf(hitMap), panel.HitOrigin, panel.ProbePoints, x, y), n)
                << layout->Name;
            // ... and both of the button's pictures show there (not the see-through black).
            for (const char* suffix : {".bmp", "e.bmp"}) {
                const Bitmap32& picture
                    = Pictures().at(std::string(panel.PicturePrefix) + std::to_string(n) + suffix);
                const Surface keyed = picture.ToSurface();
                // Button pictures are drawn at DrawOrigin, so the same screen point less
                // DrawOrigin is the pixel inside the picture. A keyed pixel of 0 would be
                // see-through there.
                EXPECT_NE(keyed.Pixel(x - panel.DrawOrigin.X, y - panel.DrawOrigin.Y), 0)
                    << layout->Name << " button " << n << suffix;
            }
        }
        // The set must have one colour per button. Two probes sharing a colour would make their
        // buttons impossible to tell apart.
        EXPECT_EQ(colours.size(), static_cast<std::size_t>(panel.Buttons)) << layout->Name;
        // Between two buttons of the upper row lies a gap that names none.
        EXPECT_EQ(ButtonAtPoint(PixelsOf(hitMap), panel.HitOrigin, panel.ProbePoints, panel.DrawOrigin.X + 80,
                      panel.DrawOrigin.Y + 31),
            0)
            << layout->Name;
    }
}

// The badge a natural shows over its box, read back from the archive the build made: the table
// skips it unless both pictures are there and the mask fits the picture.
TEST(TableArt, ArchiveCarriesTheBlackjackBadgeAndAMaskThatFitsIt)
{
    // Reads the archive the build produced, named by KORVELLA_RESOURCE_ARCHIVE, rather than the
    // pictures generated in this test.
    TDataStream archive;
    archive.OpenArchive(KORVELLA_RESOURCE_ARCHIVE);
    // Each ASSERT stops the test at the first missing piece, since the loads and pixel reads after
    // it would have nothing to read.
    ASSERT_TRUE(archive.IsOpen());
    ASSERT_TRUE(archive.HasEntry(kBadgePicture));
    ASSERT_TRUE(archive.HasEntry(kBadgeMaskPicture));
    Bitmap32 badge;
    Bitmap32 mask;
    archive.LoadPicture(badge, kBadgePicture);
    archive.LoadPicture(mask, kBadgeMaskPicture);
    ASSERT_FALSE(badge.Empty());
    EXPECT_EQ(badge.Width(), mask.Width());
    EXPECT_EQ(badge.Height(), mask.Height());
    // Wide enough to centre over the box it is drawn 35 units left of.
    EXPECT_GE(badge.Width(), 60);
    const int cx = mask.Width() / 2;
    const int cy = mask.Height() / 2;
    // The mask's red channel must be near full at the plaque's centre.
    EXPECT_GE(platform::RedOf(mask.Pixel(cx, cy)), 250);
    // The corners lie outside the rounded plaque: fully clear.
    EXPECT_LE(platform::RedOf(mask.Pixel(0, 0)), 5);
    EXPECT_LE(platform::RedOf(mask.Pixel(mask.Width() - 1, mask.Height() - 1)), 5);
    // The plaque carries letters: its middle row is not one flat colour.
    std::set<platform::Color32> row;
    // Skips 8 pixels at each end of the middle row and counts the distinct colours; more than 4
    // shows that letters are drawn there.
    for (int x = 8; x < badge.Width() - 8; ++x)
        row.insert(badge.Pixel(x, cy) & 0xFFFFFFu);
    EXPECT_GT(row.size(), 4u);
}

TEST(TableArt, DeckCellsHoldFacesAndTheBackWhereTheTablesLookForThem)
{
    const Bitmap32& deck = Pictures().at("allcards.jpg");
    // 896 = 14 × 64 and 360 = 4 × 90: thirteen rank cells plus a fourteenth column starting at x =
    // 832 across, and one 90-pixel row per suit down.
    ASSERT_EQ(deck.Width(), 896);
    ASSERT_EQ(deck.Height(), 360);
    // The back is a red field; faces are pale paper with ink in the top-left index.
    const platform::Color32 back = deck.Pixel(832 + 10, 30);
    EXPECT_GT(platform::RedOf(back), 100);
    EXPECT_LT(platform::GreenOf(back), 80);
    for (int suit = 1; suit <= 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            // Top-left corner of the cell: rank 13 of suit 4 starts at (768, 270).
            const int x = (rank - 1) * 64;
            const int y = (suit - 1) * 90;
            // A point near the cell's right edge at mid-height must be pale paper.
            EXPECT_GT(platform::Intensity(deck.Pixel(x + 60, y + 45)), 200) << rank << "/" << suit;
            int ink = 0;
            // Counts dark pixels (intensity below 120) in the 12×12 box starting at (x+2, y+3).
            // More than 8 means an index is printed there.
            for (int py = y + 3; py < y + 15; ++py)
                for (int px = x + 2; px < x + 14; ++px)
                    ink += platform::Intensity(deck.Pixel(px, py)) < 120 ? 1 : 0;
            EXPECT_GT(ink, 8) << rank << "/" << suit;
        }
    }
}

// Builds a headless 800×600 table. The layout's generated background fon<N>.jpg is copied onto the
// screen, the fonts are loaded from the generated pictures through Read, a null host is wired to
// both surfaces, and a TCardTable is made and entered. An empty string from EnterTable is what the
// scene expects on success.
class TableScene
{
public:
    explicit TableScene(const TTableLayout& layout)
        : layout_(layout)
    {
        background_
            = Pictures().at("pix\\fon" + std::to_string(layout.BackgroundNumber) + ".jpg").ToSurface();
        // The screen starts as an exact copy of the background, so the scene tests can spot
        // anything drawn by comparing screen and background pixels.
        screen_.CopyRect(screen_.ClientRect(), background_);
        TFontsContext fontsContext;
        // The lambda holds this, so the fonts draw onto screen_ for as long as the scene stays
        // where it was built.
        fontsContext.BackSurface = [this] { return &screen_; };
        fonts_.SetContext(fontsContext);
        fonts_.LoadFonts(Read);
        host_.Screen = &screen_;
        host_.BackgroundSurface = &background_;
        host_.Pictures = Pictures();
        host_.FontsModule = &fonts_;
        // The table is made only after every host field is set, since the host is handed to it at
        // construction.
        table_ = std::make_unique<TCardTable>(layout, host_);
        EXPECT_EQ(table_->EnterTable(), "");
    }

    TCardTable& Table() { return *table_; }
    Surface& Screen() { return screen_; }
    Surface& Background() { return background_; }

private:
    const TTableLayout& layout_;
    Surface screen_ {800, 600};
    Surface background_;
    TFonts fonts_;
    TNullGameHost host_;
    std::unique_ptr<TCardTable> table_;
};

// Card slot k of a hand whose first card lies at (x, y): rows of three, each a little farther.
TPoint HandSlot(TPoint first, int k)
{
    // Worked example: k = 2 gives (first.X + 17, first.Y - 2), and k = 4 starts a new row at
    // (first.X, first.Y - 26).
    return {first.X + ((k - 1) % 3) * 17, first.Y - ((k - 1) / 3) * 20 - 2 * (k - 1)};
}

TPoint DealerSlot(int k, int shiftX)
{
    // Worked example: k = 1 with shift 1 gives (1, 122), the dealer's first card. k = 6 opens the
    // second row at (10 + shift, 84).
    return {((k - 1) % 5) * 20 + ((k - 1) / 5) * 10 + shiftX, 122 - ((k - 1) % 5) * 4 - ((k - 1) / 5) * 38};
}

TEST(TableArt, BlackjackTableWithCardsAndChips)
{
    TableScene scene(BlackjackLayout());
    TCardTable& t = scene.Table();
    // Box b pairs with hand hands[b] and bet bets[b]. For each box, cards are parsed in order from
    // k = 1, and the loop stops at the first card whose rank is 0 or the back.
    const std::string reply = "1:H0(A1K2)H2(T3J4)H4(53724)H6(A2T2)";
    const TPoint boxes[] = {{-206, -52}, {-10, -97}, {191, -59}};
    const int hands[] = {2, 4, 6};
    const long long bets[] = {25, 136, 300};
    t.Online = true;
    for (int b = 0; b < 3; ++b) {
        t.DrawChipStack(bets[b], boxes[b]);
        for (int k = 1; k <= 3; ++k) {
            const TCardValue card = t.ParseCard(reply, hands[b], k);
            if (card.Rank == 0 || card.Rank == kBackRank)
                break;
            t.DrawCard(HandSlot(boxes[b], k), card, true, false);
        }
    }
    t.DrawCard(DealerSlot(1, 1), t.ParseCard(reply, 0, 1), true, false);
    t.DrawCard(DealerSlot(2, 1), t.ParseCard(reply, 0, 2), true, true);
    for (int n = 1; n <= 4; ++n)
        t.Buttons().States().SetEnabled(n, true);
    // Hovers the screen point (395, 534). The check below expects this point to make button 3 hot.
    t.HoverButtons(195 + 200, 522 + 12);
    t.DrawButtons();
    t.ShowArrow(true);
    const std::vector<TPoint> current {boxes[1]};
    t.ArrowTick(current);
    EXPECT_EQ(t.HotButton(), 3);
    // The stacks stand inside the printed betting circles: their centres are no longer felt.
    const TPoint s = ProjectPoint(boxes[2].X, boxes[2].Y + 60);
    EXPECT_NE(scene.Screen().Pixel(s.X, s.Y), scene.Background().Pixel(s.X, s.Y));
    SaveScreen(scene.Screen(), "blackjack.png");
}

TEST(TableArt, CaribbeanPokerTableWithCardsAndChips)
{
    TableScene scene(CaribbeanPokerLayout());
    TCardTable& t = scene.Table();
    // The player's row holds five cards of suit 4, ranks 13 down to 9.
    const TCardValue player[] = {{13, 4}, {12, 4}, {11, 4}, {10, 4}, {9, 4}};
    for (int k = 1; k <= 5; ++k) {
        t.DrawCard({60 * k - 180, -144}, player[k - 1], true, false);
        // The dealer's row holds ranks 3 to 7 of suit 3. The fourth argument is set for every card
        // after the first.
        t.DrawCard({60 * k - 180, 105}, {static_cast<std::uint8_t>(k + 2), 3}, true, k > 1);
    }
    // Four chips of kind 4, stacked 5 table units apart at the table origin.
    for (int k = 1; k <= 4; ++k)
        t.DrawChip({0, 5 * (k - 1)}, 4);
    for (int n : {1, 2, 3})
        t.Buttons().States().SetEnabled(n, true);
    t.DrawButtons();
    SaveScreen(scene.Screen(), "caribbean.png");
    // The table origin must differ from the felt once the chips are drawn on it.
    const TPoint s = ProjectPoint(0, 0);
    EXPECT_NE(scene.Screen().Pixel(s.X, s.Y), scene.Background().Pixel(s.X, s.Y));
}

TEST(TableArt, WarTableWithCardsAndChips)
{
    TableScene scene(WarLayout());
    TCardTable& t = scene.Table();
    const TPoint boxes[] = {{-356, -15}, {-186, -117}, {5, -160}, {200, -121}, {340, -15}};
    const int mains[] = {10, 0, 50, 5, 25};
    // A box with a main bet of 0 gets neither a stack nor a card.
    for (int b = 0; b < 5; ++b) {
        if (mains[b] == 0)
            continue;
        t.DrawChipStack(mains[b], boxes[b]);
        t.DrawCard(boxes[b], t.ParseCard("", 1, 1), true, false);
    }
    t.DrawCard({-50, 150}, t.ParseCard("", 0, 1), true, false);
    for (int n : {4, 5})
        t.Buttons().States().SetEnabled(n, true);
    t.DrawButtons();
    t.ShowArrow(true);
    const std::vector<TPoint> current {boxes[2]};
    t.ArrowTick(current);
    SaveScreen(scene.Screen(), "war.png");
    // Parsing with an empty reply is expected to take cards from the shoe: four boxes with a bet
    // plus the card at (-50, 150) leave its position at 5.
    EXPECT_EQ(t.Shoe().Position(), 5);
}

} // namespace
} // namespace korvella
