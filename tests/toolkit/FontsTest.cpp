// The fonts module drawing onto surfaces from small fixture pictures.
#include "toolkit/Fonts.h"

#include "platform/video/Rgb565.h"
#include "toolkit/BalanceText.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>

namespace korvella
{
namespace
{

using platform::Bitmap32;
using platform::Color32;
using platform::MakeColor32;
using platform::Rect;
using platform::Surface;
using platform::ToRgb565;

constexpr int kGlyphHeight = 10;
constexpr Color32 kWhite = 0xFFFFFFFF;
constexpr Color32 kBlack = 0xFF000000;
constexpr Color32 kBackColour = MakeColor32(0, 96, 0); // felt on the back surface
constexpr Color32 kBackgroundColour = MakeColor32(80, 0, 80); // the background the panels restore

// Widths cycle 2, 3, 4, 5, so glyph 0 is 2 wide and glyph 3 is 5 wide.
int GlyphWidth(int index)
{
    return 2 + index % 4;
}
// Every glyph has its own colour, so a pixel tells which glyph drew it.
Color32 GlyphColour(int index)
{
    // Red is (i % 32) × 8 and blue (i / 32) × 8 + 40; with 153 glyphs i / 32 is at most 4, so each
    // glyph has a distinct colour.
    return MakeColor32((index % 32) * 8, 200, (index / 32) * 8 + 40);
}
Color32 DigitColour(int d)
{
    // Digit d has red 24d and green 255 - 24d, distinct for d = 0..9 (d = 9 gives 216 and 39).
    return MakeColor32(d * 24, 255 - d * 24, 128);
}
constexpr Color32 kSeparatorColour = MakeColor32(255, 255, 0);
constexpr Color32 kMinusColour = MakeColor32(255, 0, 0);
constexpr Color32 kCommaColour = MakeColor32(0, 255, 255);
constexpr Color32 kBoxColour = MakeColor32(0, 0, 64);

// The proportional font: glyph i fills its columns (rows 1..) with its colour; row 0 holds the
// markers; the mask is white below row 0.
std::map<std::string, Bitmap32, std::less<>> MakeFixture(int balanceDigitsWidth = 124)
{
    std::map<std::string, Bitmap32, std::less<>> pictures;
    // The widths add up to 534 (38 full cycles of 14 plus 2 for glyph 152); the picture is one
    // column wider so the last marker, at x = 534, fits.
    int width = 0;
    for (int i = 0; i < kGlyphCount; ++i)
        width += GlyphWidth(i);
    Bitmap32 font(width + 1, kGlyphHeight);
    Bitmap32 mask(width + 1, kGlyphHeight);
    // The mask is black only on row 0, so the marker row is never copied and the top row of drawn
    // text keeps the surface colour.
    mask.Clear(kWhite);
    mask.FillRect({0, 0, width + 1, 1}, kBlack);
    int x = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        font.FillRect({x, 0, x + GlyphWidth(i), kGlyphHeight}, GlyphColour(i));
        x += GlyphWidth(i);
    }
    // Markers last: each sits in the first column of the next glyph.
    x = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        x += GlyphWidth(i);
        font.SetPixel(x, 0, kGlyphMarker);
    }
    pictures[std::string(kFontPicture)] = font;
    pictures[std::string(kFontMask)] = mask;

    // Bet cells in their digit colours; "$" white; the blank cell fully transparent.
    Bitmap32 bet(kBetCellWidth * 12, kBetCellHeight);
    Bitmap32 betMask(kBetCellWidth * 12, kBetCellHeight);
    betMask.Clear(kWhite);
    // Cell 0 ('$') is white, cells 1..10 take the digit colours, and cell 11 is the one whose mask
    // is black, so it draws nothing.
    bet.FillRect({0, 0, kBetCellWidth, kBetCellHeight}, kWhite);
    for (int d = 0; d < 10; ++d)
        bet.FillRect(
            platform::Bounds((d + 1) * kBetCellWidth, 0, kBetCellWidth, kBetCellHeight), DigitColour(d));
    betMask.FillRect(platform::Bounds(11 * kBetCellWidth, 0, kBetCellWidth, kBetCellHeight), kBlack);
    pictures[std::string(kBetDigitsPicture)] = bet;
    pictures[std::string(kBetDigitsMask)] = betMask;

    // Score cell c gets red 7c and blue 255 - 7c, which is how the score tests tell the 34 cells
    // apart.
    Bitmap32 score(kScoreCellWidth * 34, kScoreCellHeight);
    for (int c = 0; c < 34; ++c)
        score.FillRect(platform::Bounds(c * kScoreCellWidth, 0, kScoreCellWidth, kScoreCellHeight),
            MakeColor32(c * 7, 100, 255 - c * 7));
    pictures[std::string(kScoreDigitsPicture)] = score;

    // The balance box is one flat colour, so the account tests can tell box pixels from digit
    // pixels.
    Bitmap32 box(104, 22);
    box.Clear(kBoxColour);
    pictures[std::string(kBalanceBackgroundPicture)] = box;
    // Digits 0..9 sit at 10-pixel steps, then 8-wide point, minus and comma cells at 100, 108 and
    // 116; passing 108 as the width leaves room for the point only.
    Bitmap32 digits(balanceDigitsWidth, kBalanceCellHeight);
    for (int d = 0; d < 10; ++d)
        digits.FillRect(platform::Bounds(d * 10, 0, 10, kBalanceCellHeight), DigitColour(d));
    digits.FillRect(platform::Bounds(100, 0, 8, kBalanceCellHeight), kSeparatorColour);
    digits.FillRect(platform::Bounds(108, 0, 8, kBalanceCellHeight), kMinusColour);
    digits.FillRect(platform::Bounds(116, 0, 8, kBalanceCellHeight), kCommaColour);
    pictures[std::string(kBalanceDigitsPicture)] = digits;
    return pictures;
}

TPictureReader ReaderOf(std::map<std::string, Bitmap32, std::less<>> pictures)
{
    // The map is moved into the lambda, so the reader outlives the caller's map; a name it lacks
    // comes back as a failure naming the entry.
    return [pictures = std::move(pictures)](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": no such entry");
        return platform::DecodeResult(it->second);
    };
}

class FontsTest : public ::testing::Test
{
protected:
    // Back is filled with the felt colour and the background with the restore colour, so each
    // probe shows whether a pixel was drawn, restored or left; the context is set before loading.
    void SetUp() override
    {
        back_.SetSize(800, 600);
        back_.Fill(ToRgb565(kBackColour));
        background_.SetSize(800, 600);
        background_.Fill(ToRgb565(kBackgroundColour));
        fonts_.SetContext(MakeContext('.'));
        const TFontsLoadResult loaded = fonts_.LoadFonts(ReaderOf(MakeFixture()));
        ASSERT_TRUE(loaded.Ok) << loaded.Error;
    }

    TFontsContext MakeContext(char separator)
    {
        TFontsContext context;
        // Each lambda reads the fixture's member when it is called, so tests change balance_,
        // loggedIn_ and playerName_ and the next draw sees the new values.
        context.BackSurface = [this] { return &back_; };
        context.CurrentBackground = [this] { return &background_; };
        context.Balance = [this] { return balance_; };
        context.LoggedIn = [this] { return loggedIn_; };
        context.PlayerName = [this] { return playerName_; };
        context.DecimalSeparator = separator;
        return context;
    }

    std::uint16_t At(int x, int y) const { return back_.Pixel(x, y); }

    // The glyph index's width, as the table should have it.
    static int TextWidth(std::string_view text)
    {
        // The expected width is summed from the fixture's own GlyphWidth, not from fonts_, so it
        // checks the table that LoadFonts built; characters without a glyph add nothing.
        int width = 0;
        for (char c : text)
            if (const auto index = GlyphIndexOf(c))
                width += GlyphWidth(*index);
        return width;
    }

    TFonts fonts_;
    Surface back_;
    Surface background_;
    Amount balance_ = 0;
    bool loggedIn_ = false;
    std::string playerName_;
};

TEST_F(FontsTest, GlyphTableComesFromTheFontPicture)
{
    int start = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        EXPECT_EQ(fonts_.Glyphs()[static_cast<std::size_t>(i)].Start, start) << i;
        EXPECT_EQ(fonts_.Glyphs()[static_cast<std::size_t>(i)].Width, GlyphWidth(i)) << i;
        start += GlyphWidth(i);
    }
    EXPECT_EQ(fonts_.FontHeight(), kGlyphHeight);
    EXPECT_EQ(fonts_.FontTextWidth("Hello, world"), TextWidth("Hello, world"));
    EXPECT_EQ(fonts_.FontTextWidth(""), 0);
    // Characters the font lacks take no room.
    EXPECT_EQ(fonts_.FontTextWidth("a{b}\t"), TextWidth("ab"));
}

TEST_F(FontsTest, TableTextDrawsGlyphAfterGlyphAndSkipsUnknownCharacters)
{
    // "a" is glyph 11, "1" glyph 1; the brace between them has no glyph and takes no room.
    fonts_.DrawTableText(100, 50, back_, "a{1");
    // 'a' is glyph index 10, width 4, and '1' is index 0, width 2; row 51 is the first row below
    // the masked marker row.
    const int aWidth = GlyphWidth(10);
    EXPECT_EQ(At(100, 51), ToRgb565(GlyphColour(10)));
    EXPECT_EQ(At(100 + aWidth - 1, 55), ToRgb565(GlyphColour(10)));
    EXPECT_EQ(At(100 + aWidth, 51), ToRgb565(GlyphColour(0)));
    EXPECT_EQ(At(100 + aWidth + GlyphWidth(0), 51), ToRgb565(kBackColour));
    // The marker row is transparent in the mask, so the top row keeps the felt.
    EXPECT_EQ(At(100, 50), ToRgb565(kBackColour));
    EXPECT_EQ(At(99, 51), ToRgb565(kBackColour));

    // An empty string and two characters without glyphs must leave every one of the 800 × 600
    // 16-bit pixels unchanged.
    const Surface before = back_;
    fonts_.DrawTableText(100, 50, back_, "");
    fonts_.DrawPanelText(100, 50, back_, "\x01\x7F");
    EXPECT_EQ(std::memcmp(before.Bits(), back_.Bits(), sizeof(std::uint16_t) * 800 * 600), 0);
}

TEST_F(FontsTest, CyrillicDrawsItsOwnGlyphs)
{
    // By the character table '\xDF' is glyph 152 and '\xFC' glyph 116 (1-based), hence indexes 151
    // and 115.
    fonts_.DrawPanelText(10, 100, back_, "\xDF\xFC"); // capital ya, small soft sign
    EXPECT_EQ(At(10, 101), ToRgb565(GlyphColour(151)));
    EXPECT_EQ(At(10 + GlyphWidth(151), 101), ToRgb565(GlyphColour(115)));
}

TEST_F(FontsTest, CenteredTableTextStartsHalfItsWidthToTheLeft)
{
    // 19 glyphs of "4" (width 5) and three of "1" (width 2): 101 pixels.
    const std::string text = std::string(19, '4') + "111";
    // 19 × 5 + 3 × 2 = 101; the left edge is 400 - 101 / 2 = 350 and the exclusive right edge 451,
    // so pixel 450 is the last '1'.
    ASSERT_EQ(fonts_.FontTextWidth(text), 101);
    Rect rect;
    fonts_.DrawTableTextCentered(400, 300, back_, rect, text);
    EXPECT_EQ(rect, (Rect {350, 300, 451, 300 + kGlyphHeight}));
    EXPECT_EQ(At(350, 301), ToRgb565(GlyphColour(3)));
    EXPECT_EQ(At(450, 301), ToRgb565(GlyphColour(0)));
    EXPECT_EQ(At(349, 301), ToRgb565(kBackColour));
    EXPECT_EQ(At(451, 301), ToRgb565(kBackColour));

    // Empty text gives a rect of zero width at x, still one glyph tall.
    fonts_.DrawTableTextCentered(200, 10, back_, rect, "");
    EXPECT_EQ(rect, (Rect {200, 10, 200, 10 + kGlyphHeight}));
}

TEST_F(FontsTest, BetDigitsDrawTheirCellsAndABlankForUnknownCharacters)
{
    // The probes step 9 pixels per character ($ at 50, 1 at 59, x at 68, 2 at 77, space at 86);
    // 'x' and the space both draw the masked blank cell, so the felt shows through.
    fonts_.DrawBetDigits(50, 400, back_, "$1x2 ");
    EXPECT_EQ(At(50, 400), ToRgb565(kWhite));
    EXPECT_EQ(At(50 + 9, 405), ToRgb565(DigitColour(1)));
    EXPECT_EQ(At(50 + 18, 405), ToRgb565(kBackColour)) << "unknown character must draw the blank cell";
    EXPECT_EQ(At(50 + 26, 417), ToRgb565(kBackColour));
    EXPECT_EQ(At(50 + 27, 405), ToRgb565(DigitColour(2)));
    EXPECT_EQ(At(50 + 36, 405), ToRgb565(kBackColour)) << "space is the blank cell";
    EXPECT_EQ(At(50 + 45, 405), ToRgb565(kBackColour));
    EXPECT_EQ(At(50, 418), ToRgb565(kBackColour));
    // Partly off the surface: clipped, not a crash.
    fonts_.DrawBetDigits(795, 590, back_, "$99");
    // Only the visible part of a cell near the right and bottom edges is drawn.
    EXPECT_EQ(At(795, 595), ToRgb565(kWhite));
}

TEST_F(FontsTest, ScoreTextKeepsCellPlacesAndSkipsUnknownCharacters)
{
    // Score cells are 12 apart; the unknown 'a' still takes its cell's place, so '/' (cell 10) is
    // drawn at 124 and the 12-pixel slot between is left as felt.
    fonts_.DrawScoreText(100, 200, back_, "7a/");
    EXPECT_EQ(At(100, 200), ToRgb565(MakeColor32(7 * 7, 100, 255 - 7 * 7)));
    EXPECT_EQ(At(100 + 12, 200), ToRgb565(kBackColour));
    EXPECT_EQ(At(100 + 24, 217), ToRgb565(MakeColor32(10 * 7, 100, 255 - 10 * 7)));
    EXPECT_EQ(At(100 + 36, 200), ToRgb565(kBackColour));
    // The blackjack banner is the last eight cells in a row.
    fonts_.DrawScoreText(0, 300, back_, "<>?\"{;|]");
    // Cells 26..33 are probed at column 6 and row 9 of each 12-pixel slot.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(At(i * 12 + 6, 309), ToRgb565(MakeColor32((26 + i) * 7, 100, 255 - (26 + i) * 7))) << i;
    // Index 34 is one past the last cell, so nothing is drawn.
    fonts_.DrawScoreCell(0, 0, 0, 34, back_); // outside the strip: nothing
    EXPECT_EQ(At(0, 0), ToRgb565(kBackColour));
}

struct AccountCase {
    Amount Balance;
    char Separator;
    // Expected cell colour at the left of each 10- or 8-pixel slot, last character first.
    std::vector<Color32> Cells;
};

TEST_F(FontsTest, AccountIsClampedAndRightAlignedAt110)
{
    // 12'345'000 with ',' is "1234,50", read from the right as 0, 5, comma, 4, 3, 2, 1; the second
    // case is clamped to nine 9s.
    const AccountCase cases[] = {
        {0, '.', {DigitColour(0), DigitColour(0), kSeparatorColour, DigitColour(0)}},
        {WholeUnits(1'234'567), '.',
            {DigitColour(9), DigitColour(9), kSeparatorColour, DigitColour(9), DigitColour(9), DigitColour(9),
                DigitColour(9), DigitColour(9), DigitColour(9)}},
        {12'345'000, ',',
            {DigitColour(0), DigitColour(5), kCommaColour, DigitColour(4), DigitColour(3), DigitColour(2),
                DigitColour(1)}},
        {-WholeUnits(5) - 2500, '.',
            {DigitColour(5), DigitColour(2), kSeparatorColour, DigitColour(5), kMinusColour}},
    };
    for (const AccountCase& c : cases) {
        SCOPED_TRACE(c.Balance);
        back_.Fill(ToRgb565(kBackColour));
        balance_ = c.Balance;
        fonts_.SetContext(MakeContext(c.Separator));
        fonts_.DrawAccount();
        // The walk goes leftwards from 110, taking 8 for point, minus or comma and 10 for a digit,
        // and probes each cell's left column at row 557 and its right column at row 571.
        int right = 110;
        for (Color32 colour : c.Cells) {
            const int width
                = colour == kSeparatorColour || colour == kMinusColour || colour == kCommaColour ? 8 : 10;
            right -= width;
            EXPECT_EQ(At(right, 557), ToRgb565(colour)) << "cell at " << right;
            EXPECT_EQ(At(right + width - 1, 571), ToRgb565(colour)) << "cell at " << right;
        }
        // The box shows left of the text and at 110; x = 15 is the box's left column, 14 still
        // felt.
        EXPECT_EQ(At(right - 1, 560), ToRgb565(kBoxColour)) << "left of the text is the box";
        EXPECT_EQ(At(110, 560), ToRgb565(kBoxColour));
        EXPECT_EQ(At(15, 554), ToRgb565(kBoxColour));
        EXPECT_EQ(At(14, 554), ToRgb565(kBackColour));
    }
}

TEST(FontsAccountTest, PlainDigitPictureLeavesTheMinusOutAndSharesThePoint)
{
    Surface back(800, 600);
    Amount balance = -WholeUnits(1);
    TFonts fonts;
    TFontsContext context;
    context.BackSurface = [&back] { return &back; };
    context.Balance = [&balance] { return balance; };
    fonts.SetContext(context);
    // With a 108-wide digit picture there is no minus cell, so -1.00 shows only its digits: '1' at
    // 72 and box colour at 64, where the minus would sit.
    ASSERT_TRUE(fonts.LoadFonts(ReaderOf(MakeFixture(108))).Ok);
    fonts.DrawAccount();
    EXPECT_EQ(back.Pixel(72, 560), ToRgb565(DigitColour(1)));
    EXPECT_EQ(back.Pixel(64, 560), ToRgb565(kBoxColour));
    // And a comma shows in the decimal point's cell.
    balance = WholeUnits(1);
    context.DecimalSeparator = ',';
    fonts.SetContext(context);
    fonts.DrawAccount();
    EXPECT_EQ(back.Pixel(82, 560), ToRgb565(kSeparatorColour));
}

TEST_F(FontsTest, EmptyMessageOnlyErasesThePanel)
{
    // The panel spans x 5..644 and y 5..28 and is restored from the background; the probes just
    // outside it still show felt.
    fonts_.DrawMessage("");
    EXPECT_EQ(At(5, 5), ToRgb565(kBackgroundColour));
    EXPECT_EQ(At(644, 28), ToRgb565(kBackgroundColour));
    EXPECT_EQ(At(4, 5), ToRgb565(kBackColour));
    EXPECT_EQ(At(645, 5), ToRgb565(kBackColour));
    EXPECT_EQ(At(5, 29), ToRgb565(kBackColour));
}

TEST_F(FontsTest, MessageDrawsAHalfTransparentBlueBoxAndItsText)
{
    const std::string text = "Place your bets";
    const int width = TextWidth(text);
    fonts_.DrawMessage(text);
    const std::uint16_t frame = At(5, 5);
    const std::uint16_t inside = At(7, 20);
    EXPECT_NE(frame, ToRgb565(kBackgroundColour));
    EXPECT_NE(inside, ToRgb565(kBackgroundColour));
    // Half blue over the background: blue rises, red falls, neither reaches its end.
    const Color32 mixed = platform::FromRgb565(inside);
    // Blue over the purple background (80, 0, 80) at about half strength: blue lies between 150
    // and 230 and red between 20 and 60, so neither layer was copied outright.
    EXPECT_GT(platform::BlueOf(mixed), 150);
    EXPECT_LT(platform::BlueOf(mixed), 230);
    EXPECT_GT(platform::RedOf(mixed), 20);
    EXPECT_LT(platform::RedOf(mixed), 60);
    // The box ends 21 pixels past the text width, and its last column has the frame colour.
    EXPECT_EQ(At(width + 21, 20), ToRgb565(kBackgroundColour)) << "the box ends at w + 21";
    EXPECT_EQ(At(width + 20, 20), frame);
    EXPECT_EQ(At(13, 8), ToRgb565(GlyphColour(*GlyphIndexOf('P'))));
    EXPECT_EQ(At(12, 8), inside);

    // A shorter message erases the longer one's box.
    fonts_.DrawMessage("Hi");
    // Drawing a shorter message restores from the background the part of the longer box that the
    // new one no longer covers.
    EXPECT_EQ(At(TextWidth("Hi") + 21, 20), ToRgb565(kBackgroundColour));
    EXPECT_EQ(At(width + 10, 20), ToRgb565(kBackgroundColour));
}

TEST_F(FontsTest, PlayerPanelAppearsOnlyWhenLoggedIn)
{
    // Logged out, only the restore happens over x 452..799 and y 5..28; x 451 and y 29 remain
    // felt.
    fonts_.DrawPlayerName();
    EXPECT_EQ(At(452, 5), ToRgb565(kBackgroundColour));
    EXPECT_EQ(At(799, 28), ToRgb565(kBackgroundColour));
    EXPECT_EQ(At(451, 5), ToRgb565(kBackColour));
    EXPECT_EQ(At(700, 29), ToRgb565(kBackColour));

    loggedIn_ = true;
    playerName_ = "Ann";
    fonts_.DrawPlayerName();
    // Logged in, the box spans 779 - width to 794 and the text "Player: Ann" runs from 787 - width
    // to 786, so the text is right-aligned to end at x = 786.
    const int width = TextWidth("Player: Ann");
    EXPECT_EQ(At(778 - width, 20), ToRgb565(kBackgroundColour));
    EXPECT_NE(At(779 - width, 20), ToRgb565(kBackgroundColour));
    EXPECT_NE(At(794, 20), ToRgb565(kBackgroundColour));
    EXPECT_EQ(At(795, 20), ToRgb565(kBackgroundColour));
    EXPECT_EQ(At(787 - width, 8), ToRgb565(GlyphColour(*GlyphIndexOf('P'))));
    EXPECT_EQ(At(786, 8), ToRgb565(GlyphColour(*GlyphIndexOf('n'))));
}

TEST(FontsPanelsTest, PanelsWithoutASurfaceOrPicturesAreSkipped)
{
    // No context and no pictures: each panel call must return without drawing or failing.
    TFonts fonts;
    fonts.DrawMessage("hello");
    fonts.DrawPlayerName();
    fonts.DrawAccount();
    // Nothing loaded: texts take no room and draw nothing.
    Surface back(100, 40);
    back.Fill(0x1234);
    TFontsContext context;
    context.BackSurface = [&back] { return &back; };
    context.Balance = [] { return Amount {WholeUnits(10)}; };
    context.LoggedIn = [] { return true; };
    context.PlayerName = [] { return std::string("Bob"); };
    fonts.SetContext(context);
    fonts.DrawMessage("hello");
    fonts.DrawPlayerName();
    fonts.DrawAccount();
    Rect rect;
    fonts.DrawTableTextCentered(50, 10, back, rect, "abc");
    fonts.DrawBetDigits(0, 0, back, "$5");
    fonts.DrawScoreText(0, 0, back, "21");
    // Nothing was loaded, so every width is 0 and the fill pattern 0x1234 must survive all the
    // calls.
    EXPECT_EQ(fonts.FontTextWidth("abc"), 0);
    EXPECT_EQ(back.Pixel(50, 15), 0x1234);
    EXPECT_EQ(back.Pixel(2, 2), 0x1234);
}

TEST(FontsLoadTest, MissingOrMismatchedPicturesAreNamed)
{
    // One picture removed and one mask given the wrong size: both must appear in the error, and
    // loading goes on past them.
    auto pictures = MakeFixture();
    pictures.erase(std::string(kBalanceBackgroundPicture));
    pictures[std::string(kBetDigitsMask)] = Bitmap32(3, 3);
    TFonts fonts;
    const TFontsLoadResult loaded = fonts.LoadFonts(ReaderOf(pictures));
    EXPECT_FALSE(loaded.Ok);
    EXPECT_NE(loaded.Error.find("accBG.bmp"), std::string::npos) << loaded.Error;
    EXPECT_NE(loaded.Error.find("bet_numbersa.bmp: mask size"), std::string::npos) << loaded.Error;
    // What did load still works.
    EXPECT_EQ(fonts.Glyphs()[152].Width, GlyphWidth(152));

    // A reader that throws is reported like a missing picture.
    const TFontsLoadResult thrown = fonts.LoadFonts(
        [](std::string_view) -> platform::DecodeResult { throw std::runtime_error("archive damaged"); });
    // The reader's exception becomes an entry-named error, and after this failed load
    // FontTextWidth returns 0, so the earlier glyph table does not carry over.
    EXPECT_FALSE(thrown.Ok);
    EXPECT_NE(thrown.Error.find("font1.bmp: archive damaged"), std::string::npos) << thrown.Error;
    EXPECT_EQ(fonts.FontTextWidth("abc"), 0);
}

TEST(FontsBlendTest, BlendBitmapMixesByMasterAlphaAndSliceTakesColumns)
{
    Surface surface(20, 4);
    surface.Fill(ToRgb565(kBlack));
    Bitmap32 bitmap(10, 2);
    bitmap.Clear(kWhite);
    bitmap.FillRect({5, 0, 10, 2}, MakeColor32(255, 0, 0));
    // At master alpha 255 the bitmap is copied: white columns 0..4, red 5..9, and x = 10 stays
    // black.
    BlendBitmap(bitmap, surface, 255, 0, 0);
    EXPECT_EQ(surface.Pixel(0, 0), ToRgb565(kWhite));
    EXPECT_EQ(surface.Pixel(9, 1), ToRgb565(MakeColor32(255, 0, 0)));
    EXPECT_EQ(surface.Pixel(10, 0), ToRgb565(kBlack));
    BlendBitmap(bitmap, surface, 128, 0, 2);
    // White at 128 over black gives a grey near 128; the 110..145 range allows for RGB565
    // rounding.
    const int grey = platform::RedOf(platform::FromRgb565(surface.Pixel(0, 2)));
    EXPECT_GT(grey, 110);
    EXPECT_LT(grey, 145);
    // The bitmap's own settings are left as they were.
    EXPECT_EQ(bitmap.MasterAlpha(), 255);
    EXPECT_EQ(bitmap.GetDrawMode(), platform::DrawMode::Opaque);

    // The slice takes 3 columns from x = 6 of the bitmap and puts them at x = 15, so 15..17 are
    // red and 18 stays black.
    BlendBitmapSlice(bitmap, surface, 255, 3, 6, 0, 15); // red columns 6..8 at x 15
    EXPECT_EQ(surface.Pixel(15, 0), ToRgb565(MakeColor32(255, 0, 0)));
    EXPECT_EQ(surface.Pixel(17, 1), ToRgb565(MakeColor32(255, 0, 0)));
    EXPECT_EQ(surface.Pixel(18, 0), ToRgb565(kBlack));
    // A zero-width slice and one lying past every edge must draw nothing and stay in bounds.
    BlendBitmapSlice(bitmap, surface, 255, 0, 0, 0, 0); // zero width: nothing
    BlendBitmapSlice(bitmap, surface, 255, 50, 8, -3, -40); // beyond both edges: clipped
}

TEST(FontsLocaleTest, SeparatorComesFromTheLocaleAndFallsBackToThePoint)
{
    // LC_ALL is saved and restored afterwards so other tests in the process do not see the locale
    // changed here.
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(SystemDecimalSeparator(), '.');
    ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1); // no such locale
    EXPECT_EQ(SystemDecimalSeparator(), '.');
    if (saved)
        ::setenv("LC_ALL", savedValue.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

} // namespace
} // namespace korvella
