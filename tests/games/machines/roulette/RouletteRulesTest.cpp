// The wheel, the spot table and the payouts, checked against a European layout worked out by hand.
#include "games/machines/roulette/RouletteRules.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace korvella
{
namespace
{

// Copies a spot's covered numbers into a vector, so that whole lists can be compared.
std::vector<int> Covered(int spot)
{
    const auto covered = BetSpot(spot).Covered();
    return {covered.begin(), covered.end()};
}

TEST(RouletteRulesTest, WheelHoldsEveryNumberOnceStartingAtZero)
{
    // 37 distinct numbers from 0 to 36 mean every number appears exactly once.
    std::set<int> seen(kWheelOrder.begin(), kWheelOrder.end());
    EXPECT_EQ(seen.size(), 37U);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 36);
    // WheelPosition is the index in kWheelOrder: zero first, 32 next, 26 last at 36, and -1 for
    // anything outside 0 to 36.
    EXPECT_EQ(WheelPosition(0), 0);
    EXPECT_EQ(WheelPosition(32), 1);
    EXPECT_EQ(WheelPosition(20), 24);
    EXPECT_EQ(WheelPosition(26), 36);
    EXPECT_EQ(WheelPosition(37), -1);
    EXPECT_EQ(WheelPosition(-1), -1);
}

TEST(RouletteRulesTest, ColoursAreTheCasinoOnes)
{
    // The eighteen red numbers; every other number from 1 to 36 must be black.
    const std::set<int> red {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    EXPECT_EQ(NumberColour(0), TNumberColour::Green);
    EXPECT_FALSE(IsRed(0));
    EXPECT_FALSE(IsBlack(0));
    for (int n = 1; n <= 36; ++n) {
        EXPECT_EQ(IsRed(n), red.count(n) == 1) << n;
        EXPECT_NE(IsRed(n), IsBlack(n)) << n;
    }
    // Neighbours on the wheel never share a colour.
    for (std::size_t i = 1; i + 1 < kWheelOrder.size(); ++i)
        EXPECT_NE(IsRed(kWheelOrder[i]), IsRed(kWheelOrder[i + 1])) << kWheelOrder[i];
}

TEST(RouletteRulesTest, SpotsCoverTheirNumbers)
{
    struct Case {
        int Spot;
        TBetKind Kind;
        std::vector<int> Numbers;
    };
    // Spots 1 to 37 are straight-ups on 0 to 36 and 38 to 97 are splits, with zero's three at 62
    // to 64. Then come the two three-number bets, streets and six lines each twice over the same
    // numbers, corners, dozens, columns, and the even chances black, red, high, low, odd and even.
    const std::vector<Case> cases {
        {1, TBetKind::StraightUp, {0}},
        {8, TBetKind::StraightUp, {7}},
        {37, TBetKind::StraightUp, {36}},
        {38, TBetKind::Split, {1, 2}},
        {39, TBetKind::Split, {2, 3}},
        {40, TBetKind::Split, {4, 5}},
        {61, TBetKind::Split, {35, 36}},
        {62, TBetKind::Split, {0, 1}},
        {63, TBetKind::Split, {0, 2}},
        {64, TBetKind::Split, {0, 3}},
        {65, TBetKind::Split, {1, 4}},
        {97, TBetKind::Split, {33, 36}},
        {98, TBetKind::Three, {0, 1, 2}},
        {99, TBetKind::Three, {0, 2, 3}},
        {100, TBetKind::Street, {1, 2, 3}},
        {111, TBetKind::Street, {34, 35, 36}},
        {112, TBetKind::Street, {1, 2, 3}},
        {123, TBetKind::Street, {34, 35, 36}},
        {124, TBetKind::Corner, {1, 2, 4, 5}},
        {125, TBetKind::Corner, {2, 3, 5, 6}},
        {145, TBetKind::Corner, {32, 33, 35, 36}},
        {146, TBetKind::SixLine, {1, 2, 3, 4, 5, 6}},
        {147, TBetKind::SixLine, {1, 2, 3, 4, 5, 6}},
        {167, TBetKind::SixLine, {31, 32, 33, 34, 35, 36}},
        {168, TBetKind::Dozen, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {170, TBetKind::Dozen, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}},
        {171, TBetKind::Column, {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34}},
        {173, TBetKind::Column, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36}},
        {174, TBetKind::EvenChance, {2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35}},
        {175, TBetKind::EvenChance, {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}},
        {176, TBetKind::EvenChance, {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}},
        {177, TBetKind::EvenChance, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {178, TBetKind::EvenChance, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35}},
        {179, TBetKind::EvenChance, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BetSpot(c.Spot).Kind, c.Kind) << c.Spot;
        EXPECT_EQ(Covered(c.Spot), c.Numbers) << c.Spot;
    }
}

TEST(RouletteRulesTest, EverySpotIsALegalBetOfItsKind)
{
    const std::map<TBetKind, int> counts {{TBetKind::StraightUp, 1}, {TBetKind::Split, 2},
        {TBetKind::Three, 3}, {TBetKind::Street, 3}, {TBetKind::Corner, 4}, {TBetKind::SixLine, 6},
        {TBetKind::Dozen, 12}, {TBetKind::Column, 12}, {TBetKind::EvenChance, 18}};
    std::map<TBetKind, int> spotsOfKind;
    for (int spot = 1; spot <= kBetSpotCount; ++spot) {
        const TBetSpot& bet = BetSpot(spot);
        ++spotsOfKind[bet.Kind];
        // Count is how many numbers the bet covers, fixed by its kind.
        EXPECT_EQ(bet.Count, counts.at(bet.Kind)) << spot;
        const auto numbers = Covered(spot);
        // Covered numbers come sorted and without repeats, and Covers must agree with each.
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << spot;
        EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size()) << spot;
        for (const int n : numbers)
            EXPECT_TRUE(bet.Covers(n) && IsRouletteNumber(n)) << spot;
        // Inside bets lie on neighbouring boxes: a split's numbers differ by 1 in a row or 3 across rows.
        if (bet.Kind == TBetKind::Split && numbers[0] > 0) {
            const int gap = numbers[1] - numbers[0];
            EXPECT_TRUE(gap == 3 || (gap == 1 && numbers[0] % 3 != 0)) << spot;
        }
    }
    // These add up to 179, so every spot from 1 to kBetSpotCount is one of the nine kinds.
    const std::map<TBetKind, int> expected {{TBetKind::StraightUp, 37}, {TBetKind::Split, 60},
        {TBetKind::Three, 2}, {TBetKind::Street, 24}, {TBetKind::Corner, 22}, {TBetKind::SixLine, 22},
        {TBetKind::Dozen, 3}, {TBetKind::Column, 3}, {TBetKind::EvenChance, 6}};
    EXPECT_EQ(spotsOfKind, expected);
    // Zero loses every bet outside the zero's own.
    for (int spot = 168; spot <= kBetSpotCount; ++spot)
        EXPECT_FALSE(BetSpot(spot).Covers(0)) << spot;
}

TEST(RouletteRulesTest, WinsReturnThirtySixOverTheCoveredCount)
{
    struct Case {
        int Spot;
        std::int64_t Stake;
        std::int64_t Returned;
    };
    // Returns include the stake: stake × 36 / count, e.g. split 7 × 36 / 2 = 126, corner 1 × 36 /
    // 4 = 9. 36 divides evenly by every count here.
    for (const Case& c : std::vector<Case> {{1, 10, 360}, {37, 300, 10800}, {38, 10, 180}, {98, 10, 120},
             {100, 10, 120}, {124, 10, 90}, {146, 10, 60}, {168, 10, 30}, {171, 25, 75}, {175, 10, 20},
             {179, 1, 2}, {124, 1, 9}, {98, 1, 12}, {38, 7, 126}})
        EXPECT_EQ(WinningAmount(c.Spot, c.Stake), c.Returned) << c.Spot << " " << c.Stake;
}

TEST(RouletteRulesTest, ChipStacksAreBuiltGreedily)
{
    // Stacks take the largest chip kinds first and list them from the highest down: 666 = 500 +
    // 100 + 25 + 25 + 10 + 5 + 1 gives kinds 6, 5, 4, 4, 3, 2, 1.
    auto chips = [](std::int64_t amount) {
        const TChipStack stack = BuildChipStack(amount);
        return std::vector<int>(stack.Chips.begin(), stack.Chips.begin() + stack.Count);
    };
    EXPECT_EQ(chips(0), std::vector<int> {});
    EXPECT_EQ(chips(100), std::vector<int> {5});
    EXPECT_EQ(chips(75), (std::vector<int> {4, 4, 4}));
    EXPECT_EQ(chips(36), (std::vector<int> {4, 3, 1}));
    EXPECT_EQ(chips(666), (std::vector<int> {6, 5, 4, 4, 3, 2, 1}));
    EXPECT_EQ(chips(19), (std::vector<int> {3, 2, 1, 1, 1, 1}));
    // 163 × 36 = 5868 needs 11 × 500, 3 × 100, 2 × 25, 1 × 10, 1 × 5, 3 × 1: 21 chips; the top one is left
    // off.
    const auto big = chips(WinningAmount(StraightUpSpot(17), 163));
    ASSERT_EQ(big.size(), static_cast<std::size_t>(kMaxStackChips));
    // All eleven 500 chips stay but only two of the three 1 chips, so the cap drops the last,
    // smallest chip.
    EXPECT_EQ(std::count(big.begin(), big.end(), 6), 11);
    EXPECT_EQ(std::count(big.begin(), big.end(), 1), 2);
    // A 300 stake's return of 10800 would need 24 chips and is capped the same way.
    EXPECT_EQ(chips(300 * 36).size(), static_cast<std::size_t>(kMaxStackChips));
}

} // namespace
} // namespace korvella
