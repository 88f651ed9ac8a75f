// The slot machine's rules against the machine's published tables and the examples players check.
#include "games/machines/slot/SlotRules.h"

#include <array>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace korvella
{
namespace
{

// The pay table written out row by row, apart from the code that builds it.
struct Row {
    int A, B, C, Coins;
};
constexpr Row kGoldenPayTable[kPayRows] {
    {1, 1, 1, 1000}, {2, 2, 2, 500}, {3, 3, 3, 200}, {4, 4, 4, 100}, {5, 5, 5, 50}, // 1..5
    {1, 1, 0, 20}, {1, 0, 1, 20}, {0, 1, 1, 20}, // 6..8
    {1, 2, 2, 10}, {3, 2, 2, 10}, {4, 2, 2, 10}, {5, 2, 2, 10}, {2, 1, 2, 10}, {2, 3, 2, 10}, // 9..14
    {2, 4, 2, 10}, {2, 5, 2, 10}, {2, 2, 1, 10}, {2, 2, 3, 10}, {2, 2, 4, 10}, {2, 2, 5, 10}, // 15..20
    {1, 2, 3, 5}, {1, 2, 4, 5}, {1, 2, 5, 5}, {1, 3, 2, 5}, {1, 3, 3, 5}, {1, 3, 4, 5},
    {1, 3, 5, 5}, // 21..27
    {1, 4, 2, 5}, {1, 4, 3, 5}, {1, 4, 4, 5}, {1, 4, 5, 5}, {1, 5, 2, 5}, {1, 5, 3, 5},
    {1, 5, 4, 5}, // 28..34
    {1, 5, 5, 5}, // 35
    {2, 1, 3, 5}, {2, 1, 4, 5}, {2, 1, 5, 5}, {3, 1, 2, 5}, {3, 1, 3, 5}, {3, 1, 4, 5},
    {3, 1, 5, 5}, // 36..42
    {4, 1, 2, 5}, {4, 1, 3, 5}, {4, 1, 4, 5}, {4, 1, 5, 5}, {5, 1, 2, 5}, {5, 1, 3, 5},
    {5, 1, 4, 5}, // 43..49
    {5, 1, 5, 5}, // 50
    {2, 3, 1, 5}, {2, 4, 1, 5}, {2, 5, 1, 5}, {3, 2, 1, 5}, {3, 3, 1, 5}, {3, 4, 1, 5},
    {3, 5, 1, 5}, // 51..57
    {4, 2, 1, 5}, {4, 3, 1, 5}, {4, 4, 1, 5}, {4, 5, 1, 5}, {5, 2, 1, 5}, {5, 3, 1, 5},
    {5, 4, 1, 5}, // 58..64
    {5, 5, 1, 5}, // 65
};

// The first stops whose line `line` crosses these symbols.
TSlotStops StopsShowing(const TLineSymbols& wanted, int line)
{
    for (int a = 1; a <= kReelPositions; ++a)
        for (int b = 1; b <= kReelPositions; ++b)
            for (int c = 1; c <= kReelPositions; ++c)
                if (LineSymbols({a, b, c}, line) == wanted)
                    return {a, b, c};
    ADD_FAILURE() << "no stops show " << wanted[0] << wanted[1] << wanted[2] << " on line " << line;
    return {1, 1, 1};
}

TEST(SlotRulesTest, PayTableIsTheMachinesTable)
{
    for (int i = 0; i < kPayRows; ++i) {
        const Row& golden = kGoldenPayTable[i];
        const TPayRow& row = SlotPayTable[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.Symbols, (TLineSymbols {golden.A, golden.B, golden.C})) << "row " << i + 1;
        EXPECT_EQ(row.Coins, golden.Coins) << "row " << i + 1;
    }
}

// Each row's combination on the centre line (its "any" as a blank) pays that row alone, except three 1s,
// which also collect the three two-1 rows.
TEST(SlotRulesTest, EveryRowPaysOnTheCentreLine)
{
    for (int i = 0; i < kPayRows; ++i) {
        const Row& golden = kGoldenPayTable[i];
        const TSlotStops stops = StopsShowing({golden.A, golden.B, golden.C}, 1);
        const int expected = i == 0 ? 1060 : golden.Coins;
        EXPECT_EQ(WinCoins(stops, 1), expected) << "row " << i + 1;
        EXPECT_TRUE(EvaluateSlotWin(stops, 1).PaidLines[0]);
    }
}

TEST(SlotRulesTest, PartExamplesOnOneLine)
{
    const struct {
        TLineSymbols Symbols;
        int Coins;
    } cases[] {
        {{1, 1, 1}, 1060},
        {{2, 2, 2}, 500},
        {{1, 2, 2}, 10},
        {{1, 2, 3}, 5},
        {{1, 0, 3}, 0},
        {{0, 0, 0}, 0},
        {{5, 5, 4}, 0},
        {{1, 1, 5}, 20},
        {{3, 1, 3}, 5},
    };
    for (const auto& c : cases) {
        const TSlotStops stops = StopsShowing(c.Symbols, 1);
        EXPECT_EQ(WinCoins(stops, 1), c.Coins) << c.Symbols[0] << c.Symbols[1] << c.Symbols[2];
        EXPECT_EQ(EvaluateSlotWin(stops, 1).PaidLines[0], c.Coins > 0);
    }
}

// A row matching several active lines pays once; different rows on different lines add up. (On these
// strips no two lines can cross the same paying combination at once, so the rule is checked on the crossed
// symbols themselves.)
TEST(SlotRulesTest, EachRowPaysOnceHoweverManyLinesMatchIt)
{
    const TLineSymbols sevens {1, 1, 1};
    const TLineSymbols bells {2, 2, 2};
    const TLineSymbols blanks {0, 0, 0};
    const struct {
        std::vector<TLineSymbols> Crossed;
        int Coins;
    } cases[] {
        {{sevens}, 1060},
        {{sevens, sevens}, 1060},
        {{sevens, blanks, sevens, sevens, sevens}, 1060},
        {{sevens, bells}, 1560},
        {{bells, {1, 2, 2}}, 510},
        {{{1, 1, 0}, {1, 1, 3}},
            20}, // row 6 once; 1-1-3 matches no "1 x y" row, which needs x and y from 2 up
        {{{1, 1, 4}, {1, 4, 1}}, 40},
        {{blanks, blanks}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateLines(c.Crossed).Coins, c.Coins) << c.Crossed.size();
    const TSlotWin win = EvaluateLines(std::vector<TLineSymbols> {blanks, sevens, blanks, sevens});
    EXPECT_EQ(win.PaidLines, (std::array<bool, kMaxLines> {false, true, false, true, false}));
}

// What one combination pays by the golden table, the "any" of a row matching every symbol.
int GoldenPay(const TLineSymbols& symbols)
{
    int coins = 0;
    for (const Row& row : kGoldenPayTable) {
        const int wanted[] {row.A, row.B, row.C};
        bool matches = true;
        for (std::size_t reel = 0; reel < symbols.size(); ++reel)
            matches = matches && (wanted[reel] == 0 || wanted[reel] == symbols[reel]);
        coins += matches ? row.Coins : 0;
    }
    return coins;
}

// Different paying combinations on different lines add up, and lines beyond the chosen number never pay.
TEST(SlotRulesTest, DifferentRowsOnDifferentLinesAddUp)
{
    int checked = 0;
    for (int a = 2; a <= kReelPositions; a += 2)
        for (int b = 1; b <= kReelPositions; b += 2)
            for (int c = 2; c <= kReelPositions; c += 2) {
                const TSlotStops stops {a, b, c};
                const TLineSymbols up = LineSymbols(stops, 4);
                const TLineSymbols down = LineSymbols(stops, 5);
                if (WinCoins(stops, 3) != 0 || GoldenPay(up) == 0 || GoldenPay(down) == 0 || up == down)
                    continue;
                EXPECT_EQ(WinCoins(stops, 4), GoldenPay(up));
                EXPECT_FALSE(EvaluateSlotWin(stops, 4).PaidLines[4]);
                EXPECT_EQ(WinCoins(stops, 5), GoldenPay(up) + GoldenPay(down));
                ++checked;
            }
    EXPECT_GT(checked, 0);
}

TEST(SlotRulesTest, ThreeRowsOfAStopWrapRoundTheStrip)
{
    const struct {
        int Reel, Stop;
        TReelWindow Window;
    } cases[] {
        {0, 1, {0, 4, 0}}, // bottom is position 28
        {0, 28, {4, 0, 3}}, // top is position 1
        {1, 11, {0, 1, 0}},
        {1, 12, {3, 0, 1}},
        {2, 27, {0, 5, 0}},
        {2, 28, {4, 0, 5}},
        {2, 15, {0, 1, 0}},
        {2, 16, {4, 0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReelWindow(c.Reel, c.Stop), c.Window) << "reel " << c.Reel + 1 << " stop " << c.Stop;
    EXPECT_EQ(StripSymbol(0, 0), StripSymbol(0, 28));
    EXPECT_EQ(StripSymbol(0, 29), StripSymbol(0, 1));
    EXPECT_EQ(StripSymbol(2, -27), StripSymbol(2, 1));
}

TEST(SlotRulesTest, LinesTakeTheirRows)
{
    const TSlotStops stops {28, 12, 28};
    // Reel 1 at 28: top 4, centre 0, bottom 3; reel 2 at 12: top 3, centre 0, bottom 1; reel 3 at 28: top 4,
    // centre 0, bottom 5.
    EXPECT_EQ(LineSymbols(stops, 1), (TLineSymbols {0, 0, 0}));
    EXPECT_EQ(LineSymbols(stops, 2), (TLineSymbols {4, 3, 4}));
    EXPECT_EQ(LineSymbols(stops, 3), (TLineSymbols {3, 1, 5}));
    EXPECT_EQ(LineSymbols(stops, 4), (TLineSymbols {3, 0, 4}));
    EXPECT_EQ(LineSymbols(stops, 5), (TLineSymbols {4, 0, 5}));
    EXPECT_EQ(WinCoins(stops, 2), 0);
    EXPECT_EQ(WinCoins(stops, 3), 5); // 3-1-5
}

TEST(SlotRulesTest, CoinsAndBets)
{
    const Amount values[] {500, 1000, 2000, 5000, 10000};
    for (int coin = 1; coin <= kCoinKinds; ++coin) {
        EXPECT_EQ(CoinValue(coin), values[coin - 1]);
        EXPECT_EQ(CoinIndexOfCents(CoinCents[static_cast<std::size_t>(coin - 1)]), coin);
    }
    for (int cents : {0, 1, 15, 25, 99, 101, 500, -5})
        EXPECT_FALSE(CoinIndexOfCents(cents)) << cents;
    EXPECT_EQ(TotalBet(3, 3), 6000); // 3 lines at 0.20
    EXPECT_EQ(TotalBet(5, 3), 30000); // the coin changed to 1.00, the lines kept
    EXPECT_EQ(TotalBet(1, 0), 0);
    EXPECT_EQ(TotalBet(5, 5), 50000);
}

TEST(SlotRulesTest, CountSteps)
{
    const struct {
        int Coins, Step, Steps;
    } cases[] {{1, 1, 1}, {5, 1, 5}, {100, 1, 100}, {105, 5, 21}, {1060, 5, 212}, {500, 5, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(CountStep(c.Coins), c.Step) << c.Coins;
        EXPECT_EQ(CountSteps(c.Coins), c.Steps) << c.Coins;
    }
    // Every pay is a multiple of five, so a count in fives always ends exactly.
    for (const TPayRow& row : SlotPayTable)
        EXPECT_EQ(row.Coins % 5, 0);
}

TEST(SlotRulesTest, StopsOutsideTheStripAreNoStops)
{
    EXPECT_TRUE(AreSlotStops({1, 14, 28}));
    for (const TSlotStops& bad : {TSlotStops {0, 1, 1}, TSlotStops {1, 29, 1}, TSlotStops {1, 1, -3}})
        EXPECT_FALSE(AreSlotStops(bad));
}

// Offline stops: every position of every reel, each about as often, and the same seed draws the same stops.
TEST(SlotRulesTest, OfflineStopsAreUniformOverTheWholeStrip)
{
    constexpr int kDraws = 28000;
    std::array<std::array<int, kReelPositions>, kSlotReels> seen {};
    TSeededRandom random(20261217);
    for (int draw = 0; draw < kDraws; ++draw) {
        const TSlotStops stops = UniformSlotStops(random);
        ASSERT_TRUE(AreSlotStops(stops));
        for (int reel = 0; reel < kSlotReels; ++reel)
            ++seen[static_cast<std::size_t>(reel)]
                  [static_cast<std::size_t>(stops[static_cast<std::size_t>(reel)] - 1)];
    }
    // Chi-square with 27 degrees of freedom; 55.5 is its 0.001 point.
    constexpr double kExpected = double(kDraws) / kReelPositions;
    for (const auto& counts : seen) {
        double chiSquare = 0;
        for (const int count : counts)
            chiSquare += (count - kExpected) * (count - kExpected) / kExpected;
        EXPECT_LT(chiSquare, 55.5);
    }
    TSeededRandom first(5);
    TSeededRandom second(5);
    for (int draw = 0; draw < 10; ++draw)
        EXPECT_EQ(UniformSlotStops(first), UniformSlotStops(second));
}

} // namespace
} // namespace korvella
