// Glyph table, character maps and balance text of the bitmap fonts, tested without pixels.
#include "toolkit/BalanceText.h"
#include "toolkit/FontCharacters.h"
#include "toolkit/GlyphTable.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <vector>

namespace korvella
{
namespace
{

// Both values are opaque; together with the alternation in RowWithMarkers they let a test see
// which colour a marker column was repainted with.
constexpr std::uint32_t kInk = 0xFF102030;
constexpr std::uint32_t kPaper = 0xFF000000;

// A top row with markers at the given columns; other columns alternate ink and paper so the
// recolouring can be told apart.
std::vector<std::uint32_t> RowWithMarkers(int width, const std::vector<int>& markers)
{
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        row[static_cast<std::size_t>(x)] = x % 2 ? kInk : kPaper;
    // Markers are written after the ink/paper pattern so they overwrite it at their columns.
    for (int m : markers)
        row[static_cast<std::size_t>(m)] = kGlyphMarker;
    return row;
}

TEST(GlyphTableTest, MarkersSplitTheRowAndAreRecoloured)
{
    // 153 glyphs of widths 3, 4, 5, 3, 4, 5, ...
    std::vector<int> markers;
    // x accumulates the widths, so marker i lands at the sum of the first i + 1 widths, the first
    // column of the next glyph: 3, 7, 12, 15, 19, 24, ...
    int x = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        x += 3 + i % 3;
        markers.push_back(x);
    }
    // Five spare columns past the last marker keep that marker inside the row.
    auto row = RowWithMarkers(x + 5, markers);
    const TGlyphTable table = BuildGlyphTable(row);
    int start = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[static_cast<std::size_t>(i)].Start, start);
        EXPECT_EQ(table[static_cast<std::size_t>(i)].Width, 3 + i % 3);
        start += 3 + i % 3;
    }
    // Each marker column must end up with its left neighbour's colour, so no marker pixel remains
    // to be drawn as part of a glyph.
    for (int m : markers) {
        const auto column = static_cast<std::size_t>(m);
        EXPECT_EQ(row[column], row[column - 1]) << "marker at " << m << " not painted over";
    }
}

// Gaps of 10 and 50 are accepted and the gap of 51 is not, so the walk stops after two glyphs and
// every later entry stays at width 0.
TEST(GlyphTableTest, MissingMarkerStopsTheWalk)
{
    // Glyphs 1 and 2 are found; the third marker lies 51 columns on, out of reach.
    auto row = RowWithMarkers(200, {10, 60, 111});
    const TGlyphTable table = BuildGlyphTable(row);
    EXPECT_EQ(table[0].Start, 0);
    EXPECT_EQ(table[0].Width, 10);
    EXPECT_EQ(table[1].Start, 10);
    EXPECT_EQ(table[1].Width, 50);
    for (std::size_t i = 2; i < table.size(); ++i)
        EXPECT_EQ(table[i].Width, 0) << "glyph " << i + 1;
    // The walk must not touch markers it never reached.
    EXPECT_EQ(row[111], kGlyphMarker) << "an unreached marker must stay as it is";
}

// An empty row still yields a full table of zero widths; a row of 8 with one marker at 4 gives one
// glyph of width 4, and the 3 columns after it do not make a second.
TEST(GlyphTableTest, NarrowOrEmptyPictureIsReadInBounds)
{
    std::vector<std::uint32_t> empty;
    EXPECT_EQ(BuildGlyphTable(empty)[0].Width, 0);
    auto row = RowWithMarkers(8, {4});
    const TGlyphTable table = BuildGlyphTable(row);
    EXPECT_EQ(table[0].Width, 4);
    EXPECT_EQ(table[1].Width, 0);
}

TEST(GlyphTableTest, MarkerWithoutAlphaIsStillAMarker)
{
    auto row = RowWithMarkers(20, {});
    // Clearing the top byte leaves the low 24 bits; the split at column 6 still happening shows
    // the comparison ignores that byte.
    row[6] = kGlyphMarker & 0x00FFFFFFu;
    EXPECT_EQ(BuildGlyphTable(row)[0].Width, 6);
}

// Comparing the std::set size with the string size proves no character is listed twice.
TEST(FontCharactersTest, SetHas153DistinctCharactersInPictureOrder)
{
    const std::string_view set = FontCharacterSet();
    ASSERT_EQ(set.size(), static_cast<std::size_t>(kGlyphCount));
    EXPECT_EQ(std::set<char>(set.begin(), set.end()).size(), set.size());
    struct Case {
        char Character;
        int Glyph; // 1-based, as the picture is laid out
    };
    const Case cases[] = {
        {'1', 1},
        {'0', 10},
        {'a', 11},
        {'z', 36},
        {'A', 37},
        {'Z', 62},
        {'_', 63},
        {'~', 64},
        {'!', 65},
        {'@', 66},
        {'#', 67},
        {':', 87},
        {'"', 88},
        {'\'', 89},
        {'-', 90},
        {'\xE0', 91}, // small a
        {'\xE8', 99}, // small i
        {'\xEA', 100}, // small ka
        {'\xF9', 115}, // small shcha
        {'\xFC', 116}, // soft sign
        {'\xFB', 117}, // yery
        {'\xFA', 118}, // hard sign
        {'\xFD', 119},
        {'\xFF', 121},
        {'\xC0', 122}, // capital A
        {'\xDC', 147},
        {'\xDB', 148},
        {'\xDA', 149},
        {'\xDF', 152},
        {' ', 153},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Glyph);
        ASSERT_TRUE(GlyphIndexOf(c.Character).has_value());
        // GlyphIndexOf is 0-based, so 1 is added to match the 1-based glyph numbers in the table.
        EXPECT_EQ(*GlyphIndexOf(c.Character) + 1, c.Glyph);
    }
}

// The listed characters have no glyph; the last four checks show that some characters outside the
// set share the glyph index of another letter.
TEST(FontCharactersTest, OutsideTheSetHasNoGlyphExceptBorrowedLetters)
{
    for (char c : {'\0', '\t', '\n', '{', '}', '|', '`', '\x7F', '\x80', '\xB9'})
        EXPECT_FALSE(GlyphIndexOf(c).has_value()) << static_cast<int>(static_cast<unsigned char>(c));
    EXPECT_EQ(GlyphIndexOf('\xE9'), GlyphIndexOf('\xE8')); // short i draws as i
    EXPECT_EQ(GlyphIndexOf('\xC9'), GlyphIndexOf('\xC8'));
    EXPECT_EQ(GlyphIndexOf('\xB8'), GlyphIndexOf('\xE5')); // yo draws as ye
    EXPECT_EQ(GlyphIndexOf('\xA8'), GlyphIndexOf('\xC5'));
}

TEST(FontCharactersTest, BetDigitCells)
{
    // Cell layout: '$' at 0, digits '0'..'9' at 1..10, space at 11, and every other character,
    // including '\0' and '\xFF', gets kBetBlankCell.
    EXPECT_EQ(BetDigitCell('$'), 0);
    EXPECT_EQ(BetDigitCell('0'), 1);
    EXPECT_EQ(BetDigitCell('9'), 10);
    EXPECT_EQ(BetDigitCell(' '), 11);
    for (char c : {'x', '.', '-', '\0', '\xFF'})
        EXPECT_EQ(BetDigitCell(c), kBetBlankCell);
}

TEST(FontCharactersTest, ScoreCellsFollowTheStripOrder)
{
    // Cells 0..33: digits first, then 24 punctuation cells in strip order, 34 in all, matching the
    // 34-cell strip FontsTest builds.
    const std::pair<char, int> cases[]
        = {{'0', 0}, {'9', 9}, {'/', 10}, {',', 11}, {':', 12}, {'~', 13}, {'!', 14}, {'@', 15}, {'#', 16},
            {'$', 17}, {'%', 18}, {'^', 19}, {'&', 20}, {'*', 21}, {'`', 22}, {'-', 23}, {'+', 24}, {'}', 25},
            {'<', 26}, {'>', 27}, {'?', 28}, {'"', 29}, {'{', 30}, {';', 31}, {'|', 32}, {']', 33}};
    for (auto [c, cell] : cases)
        EXPECT_EQ(ScoreCell(c), cell) << c;
    // Letters, space, '.', '[' and '\0' have no cell, so ScoreCell returns an empty optional
    // rather than a fallback.
    for (char c : {'a', ' ', '.', '[', '\0'})
        EXPECT_FALSE(ScoreCell(c).has_value()) << c;
}

TEST(BalanceTextTest, FormatsTwoDecimalsWithClampAndSeparator)
{
    struct Case {
        Amount Balance;
        char Separator;
        const char* Text;
    };
    // Amounts carry four decimals: 12'345'678 is 1234.5678 and rounds to 1234.57; positive values
    // clamp to 999999.99; the minimum, -922337203685477.5808, is not clamped and still rounds to
    // .58 without overflowing.
    const Case cases[] = {
        {0, '.', "0.00"}, {WholeUnits(1000), '.', "1000.00"},
        {12'345'678, ',', "1234,57"}, // 1234.5678 rounds up
        {12'345'650, '.', "1234.56"}, // exact half to the even neighbour
        {12'345'750, '.', "1234.58"}, {9'999'999'900, '.', "999999.99"}, // the limit itself
        {WholeUnits(1'234'567), '.', "999999.99"}, {WholeUnits(1'234'567), ',', "999999,99"},
        {9'999'999'999, '.', "999999.99"}, {-WholeUnits(5) - 2500, '.', "-5.25"},
        {-10, '.', "0.00"}, // rounds to zero: no minus before nothing
        {std::numeric_limits<Amount>::min(), '.', "-922337203685477.58"}, // no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBalance(c.Balance, c.Separator), c.Text) << c.Balance;
}

// Balance cells are 10 pixels per digit (0..99), then 8-pixel cells at 100 for the point, 108 for
// the minus and 116 for the comma: 108 ends after the point, 124 after the comma.
constexpr int kFullDigitPicture = 124; // digits, point, minus and comma
constexpr int kPlainDigitPicture = 108; // digits and point only

TEST(BalanceTextTest, LayoutEndsAtTheRightEdge)
{
    // Cells come out last character first, ending at x = 110: the final '0' at 100..109, the next
    // at 90, the 8-wide point at 82, the first digit at 72.
    const auto cells = LayoutBalance("0.00", kFullDigitPicture);
    ASSERT_EQ(cells.size(), 4u);
    // Last character first.
    EXPECT_EQ(cells[0].DestX, 100);
    EXPECT_EQ(cells[0].Width, 10);
    EXPECT_EQ(cells[0].SourceX, 0);
    EXPECT_EQ(cells[1].DestX, 90);
    EXPECT_EQ(cells[2].DestX, 82); // the separator is 8 wide
    EXPECT_EQ(cells[2].SourceX, kBalanceSeparatorX);
    EXPECT_EQ(cells[2].Width, 8);
    EXPECT_EQ(cells[3].DestX, 72);

    // "999999.99" gives nine cells: 100, 90, the point at 82, then six digits stepping 10 from 72
    // down to 22; SourceX 90 is digit 9's cell (9 × 10).
    const auto widest = LayoutBalance("999999.99", kFullDigitPicture);
    ASSERT_EQ(widest.size(), 9u);
    EXPECT_EQ(widest[8].DestX, 22);
    EXPECT_EQ(widest[8].SourceX, 90);
}

TEST(BalanceTextTest, CommaAndMinusUseTheirCellsWhenThePictureHasThem)
{
    // A comma uses its own cell only when the picture is 124 wide; with 108 it falls back to the
    // point's cell at kBalanceSeparatorX.
    const auto comma = LayoutBalance("5,25", kFullDigitPicture);
    ASSERT_EQ(comma.size(), 4u);
    EXPECT_EQ(comma[2].SourceX, kBalanceCommaX);
    EXPECT_EQ(comma[2].DestX, 82);
    const auto commaPlain = LayoutBalance("5,25", kPlainDigitPicture);
    ASSERT_EQ(commaPlain.size(), 4u);
    EXPECT_EQ(commaPlain[2].SourceX, kBalanceSeparatorX);

    // The minus sits one 8-wide cell left of the first digit, 72 - 8 = 64; a 108-wide picture has
    // no minus, so the cell is left out.
    const auto minus = LayoutBalance("-1.00", kFullDigitPicture);
    ASSERT_EQ(minus.size(), 5u);
    EXPECT_EQ(minus[4].SourceX, kBalanceMinusX);
    EXPECT_EQ(minus[4].DestX, 72 - 8);
    EXPECT_EQ(LayoutBalance("-1.00", kPlainDigitPicture).size(), 4u);

    // The unknown 'x' gets no cell and takes no room: '2' stays at 100 and '1' follows at 90.
    const auto odd = LayoutBalance("1x2", kFullDigitPicture);
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[1].DestX, 90);
    EXPECT_TRUE(LayoutBalance("", kFullDigitPicture).empty());
}

} // namespace
} // namespace korvella
