// The table's state: chips placed and taken, the limit and the balance, spins settled, rebet, the history
// and the buttons.
#include "games/machines/roulette/RouletteBoard.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Chip kinds are indexes, not values: kind 3 is the 10 chip, kind 4 the 25, and so on. Kind 2 is
// left unnamed.
constexpr int kChip1 = 1;
constexpr int kChip10 = 3;
constexpr int kChip25 = 4;
constexpr int kChip100 = 5;
constexpr int kChip500 = 6;
// A balance high enough that in these tests only the table limit, never the money, refuses a chip.
const Amount kRich = WholeUnits(1000);

// Only the first Count entries of a stack are in use, so the rest of the fixed array is cut off
// before comparing.
std::vector<int> Chips(const TRouletteBoard& board, int spot)
{
    const TChipStack& stack = board.Stack(spot);
    return {stack.Chips.begin(), stack.Chips.begin() + stack.Count};
}

TEST(RouletteBoardTest, StacksAreRebuiltFromTheAmount)
{
    TRouletteBoard board;
    // Four 25 chips make 100, and the stack is rebuilt from that amount, so it shows one 100 chip
    // rather than the four placed.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(board.PlaceChip(kBlackSpot, kChip25, false, kRich), 25);
    EXPECT_EQ(board.Amount(kBlackSpot), 100);
    EXPECT_EQ(Chips(board, kBlackSpot), std::vector<int> {kChip100});
    // With the removal flag set, PlaceChip returns the change as a negative amount; 100 less 25
    // leaves 75, rebuilt as three 25 chips.
    EXPECT_EQ(board.PlaceChip(kBlackSpot, kChip25, true, kRich), -25);
    EXPECT_EQ(board.Amount(kBlackSpot), 75);
    EXPECT_EQ(Chips(board, kBlackSpot), (std::vector<int> {kChip25, kChip25, kChip25}));
    EXPECT_EQ(board.Total(), 75);
    // Taking away more than lies there leaves nothing, and gives back only what was there.
    EXPECT_EQ(board.PlaceChip(kBlackSpot, kChip100, true, kRich), -75);
    // With nothing left on the spot, a removal returns no value rather than zero.
    EXPECT_EQ(board.PlaceChip(kBlackSpot, kChip100, true, kRich), std::nullopt);
    EXPECT_EQ(board.Total(), 0);
}

TEST(RouletteBoardTest, LimitAndBalanceRefuseChips)
{
    TRouletteBoard board;
    // The 500 chip never fits under the limit of 300.
    EXPECT_EQ(board.PlaceChip(1, kChip500, false, kRich), std::nullopt);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(board.PlaceChip(2 + i, kChip100, false, kRich));
    EXPECT_EQ(board.Total(), 300);
    EXPECT_EQ(board.PlaceChip(10, kChip1, false, kRich), std::nullopt);
    // Removing is still allowed at the limit, bringing the total to 290.
    EXPECT_EQ(board.PlaceChip(2, kChip10, true, kRich), -10);
    EXPECT_EQ(board.Total(), 290);
    // A balance of 9.9999 does not pay a 10 chip.
    TRouletteBoard poor;
    EXPECT_EQ(poor.PlaceChip(1, kChip10, false, WholeUnits(10) - 1), std::nullopt);
    EXPECT_EQ(poor.PlaceChip(1, kChip10, false, WholeUnits(10)), 10);
}

TEST(RouletteBoardTest, SpinSettlesWinnersAndClearsLosers)
{
    TRouletteBoard board;
    ASSERT_TRUE(board.PlaceChip(kRedSpot, kChip10, false, kRich));
    ASSERT_TRUE(board.PlaceChip(StraightUpSpot(7), kChip1, false, kRich));
    ASSERT_TRUE(board.PlaceChip(kBlackSpot, kChip10, false, kRich));
    ASSERT_TRUE(board.PlaceChip(124, kChip10, false, kRich)); // corner 1-2-4-5
    // The stakes are kept for rebet before the spin, while the losing spots still hold their
    // chips.
    board.KeepForRebet();
    board.SetSpinning(true);
    EXPECT_EQ(board.Buttons(kRich).Spin, false);
    // ClearLosers zeroes every spot that doesn't cover 7 (black and corner 1-2-4-5) and returns
    // the winners in ascending spot order.
    const auto winners = board.ClearLosers(7);
    EXPECT_EQ(winners, (std::vector<int> {StraightUpSpot(7), kRedSpot}));
    EXPECT_EQ(board.Amount(kBlackSpot), 0);
    EXPECT_EQ(board.Amount(124), 0);
    // Each winner's amount becomes its return including the stake: red 10 × 36 / 18 = 20, and
    // straight-up 1 × 36 = 36.
    for (const int spot : winners)
        board.PayWinner(spot);
    board.SetSpinning(false);
    board.FinishSpin();
    EXPECT_EQ(board.Amount(kRedSpot), 20);
    EXPECT_EQ(board.Amount(StraightUpSpot(7)), 36);
    EXPECT_EQ(board.Total(), 56);
    EXPECT_TRUE(board.ResultsShown());
    const TRouletteButtons buttons = board.Buttons(kRich);
    // While results are shown, Spin stays off until the winnings are collected, and Clear and
    // Rebet are on.
    EXPECT_FALSE(buttons.Spin);
    EXPECT_TRUE(buttons.Clear);
    EXPECT_TRUE(buttons.Rebet);
    EXPECT_EQ(board.Collect(), 56);
    EXPECT_FALSE(board.ResultsShown());
    EXPECT_EQ(board.History(), std::deque<int> {7});
}

TEST(RouletteBoardTest, ZeroTakesOutsideBetsAndLeavesNothingShown)
{
    TRouletteBoard board;
    // Nine 10 stakes, 90 in all, none of which covers zero.
    for (const int spot : {168, 171, kRedSpot, kBlackSpot, kLowSpot, kHighSpot, kOddSpot, kEvenSpot, 100})
        ASSERT_TRUE(board.PlaceChip(spot, kChip10, false, kRich));
    board.KeepForRebet();
    EXPECT_TRUE(board.ClearLosers(0).empty());
    // With no winners the table ends empty and no results are shown; Spin stays off because
    // nothing is staked.
    board.FinishSpin();
    EXPECT_EQ(board.Total(), 0);
    EXPECT_FALSE(board.ResultsShown());
    EXPECT_FALSE(board.Buttons(kRich).Spin);
    // Rebet needs the last total on the balance.
    EXPECT_TRUE(board.Buttons(WholeUnits(90)).Rebet);
    EXPECT_FALSE(board.Buttons(WholeUnits(89)).Rebet);
    EXPECT_EQ(board.Collect(), 0);
    // Rebet puts each kept stake back on its old spot, 90 in total, and Spin comes on again.
    EXPECT_EQ(board.Rebet(), 90);
    EXPECT_EQ(board.Amount(kRedSpot), 10);
    EXPECT_EQ(board.Amount(100), 10);
    EXPECT_TRUE(board.Buttons(kRich).Spin);
}

TEST(RouletteBoardTest, HistoryKeepsTheLastFourteen)
{
    TRouletteBoard board;
    // ClearLosers alone records the number; the fifteenth spin pushes out the first, leaving 2 at
    // the front and 15 at the back.
    for (int spin = 1; spin <= 15; ++spin)
        board.ClearLosers(spin);
    ASSERT_EQ(board.History().size(), 14U);
    EXPECT_EQ(board.History().front(), 2);
    EXPECT_EQ(board.History().back(), 15);
}

TEST(RouletteBoardTest, BigWinKeepsItsAmountBeyondTheStack)
{
    TRouletteBoard board;
    ASSERT_TRUE(board.PlaceChip(StraightUpSpot(17), kChip100, false, kRich));
    ASSERT_TRUE(board.PlaceChip(StraightUpSpot(17), kChip25, false, kRich));
    ASSERT_TRUE(board.PlaceChip(StraightUpSpot(17), kChip25, false, kRich));
    ASSERT_TRUE(board.PlaceChip(StraightUpSpot(17), kChip10, false, kRich));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(board.PlaceChip(StraightUpSpot(17), kChip1, false, kRich));
    ASSERT_EQ(board.Amount(StraightUpSpot(17)), 163);
    board.KeepForRebet();
    for (const int spot : board.ClearLosers(17))
        board.PayWinner(spot);
    board.FinishSpin();
    // 163 × 36 = 5868; the amount and the total keep it whole, though the drawn stack is capped at
    // kMaxStackChips chips.
    EXPECT_EQ(board.Amount(StraightUpSpot(17)), 163 * 36);
    EXPECT_EQ(board.Stack(StraightUpSpot(17)).Count, kMaxStackChips);
    EXPECT_EQ(board.Total(), 163 * 36);
}

} // namespace
} // namespace korvella
