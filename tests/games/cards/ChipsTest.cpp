// Chip stacks and the chip tray.
#include "games/cards/Chips.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// SplitChips gives chip numbers, largest first, and no chips for zero or a negative amount.
// ChipDenomination below makes chip 5 worth 100 and chip 6 worth 500, so 300 is three 5s, and 1641
// takes three 6s and one 5, leaving 41 for chips 4, 3, 2 and 1.
TEST(Chips, SplitsAnAmountLargestFirst)
{
    EXPECT_TRUE(SplitChips(0).empty());
    EXPECT_TRUE(SplitChips(-5).empty());
    EXPECT_EQ(SplitChips(300), (std::vector<int> {5, 5, 5}));
    EXPECT_EQ(SplitChips(136), (std::vector<int> {5, 4, 3, 1}));
    EXPECT_EQ(SplitChips(1641), (std::vector<int> {6, 6, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(SplitChips(499).size(), 13u);
    // A stack never grows past twenty chips.
    EXPECT_EQ(SplitChips(10999), std::vector<int>(kMaxStackChips, 6));
    // A million would take two thousand 500 chips, but the result is cut to kMaxStackChips.
    EXPECT_EQ(SplitChips(1000000).size(), static_cast<std::size_t>(kMaxStackChips));
}

TEST(Chips, OuterStacksLeanOutward)
{
    // Stacks at x -10 and 150 stay upright, with chip 3 sitting 10 units up. Stacks at x 191 and
    // -206 shift outward by one unit per chip number: chip 3 moves +3, and chips 1 and 4 move -1
    // and -4.
    EXPECT_EQ(StackChipPosition({-10, 0}, 3), (TPoint {-10, 10}));
    EXPECT_EQ(StackChipPosition({150, 0}, 3), (TPoint {150, 10}));
    EXPECT_EQ(StackChipPosition({191, -1}, 3), (TPoint {194, 9}));
    EXPECT_EQ(StackChipPosition({-206, 8}, 1), (TPoint {-207, 8}));
    EXPECT_EQ(StackChipPosition({-206, 8}, 4), (TPoint {-210, 23}));
}

TEST(Chips, TrayClicksNameTheChipUnderTheMouse)
{
    struct Case {
        int X, Y, Chip;
    };
    // Screen points with the chip expected under each. (205, 538) falls just past chip 1. (8, 430)
    // and (300, 300) hit no chip and give 0.
    const Case cases[] = {
        {168, 492, 1},
        {204, 538, 1},
        {205, 538, 0},
        {140, 500, 2},
        {100, 480, 3},
        {60, 460, 4},
        {9, 417, 5},
        {48, 457, 5},
        {8, 430, 0},
        {300, 300, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayChipAt(c.X, c.Y), c.Chip) << c.X << "," << c.Y;
    // Chip numbers outside 1 to 6 have no denomination and give 0.
    EXPECT_EQ(ChipDenomination(5), 100);
    EXPECT_EQ(ChipDenomination(6), 500);
    EXPECT_EQ(ChipDenomination(0), 0);
    EXPECT_EQ(ChipDenomination(7), 0);
}

} // namespace
} // namespace korvella
