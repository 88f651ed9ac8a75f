// The server's virtual reels: the returns they give, and the stops drawn from the secure source against the
// published weights.
#include "server/SlotCommands.h"
#include "server/SlotReels.h"
#include "tests/server/SlotDrawKit.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// With every stop equally likely the strips and the pay table return 2815/2744 for any number of lines:
// more than the stake, which is why the server does not draw that way.
TEST(SlotReelsTest, UniformStopsPayOutMoreThanTheyTakeIn)
{
    for (const TExactReturn& r : SlotReturns(Uniform()))
        EXPECT_EQ(r, (TExactReturn {2815, 2744}));
}

TEST(SlotReelsTest, ChosenWeightsReturnNearTheTargetForEveryNumberOfLines)
{
    for (const int target : {kDefaultSlotReturn, 9400, 9700, kLowestSlotReturn, kHighestSlotReturn}) {
        const TSlotWeights weights = ChooseSlotWeights(target);
        for (const auto& reel : weights)
            for (const std::uint32_t weight : reel)
                EXPECT_GE(weight, 1u);
        const TSlotReturns returns = SlotReturns(weights);
        for (std::size_t lines = 0; lines < returns.size(); ++lines) {
            EXPECT_NEAR(returns[lines].Value(), target / 10000.0, kSlotReturnTolerance / 10000.0)
                << "target " << target << ", " << lines + 1 << " lines";
            if (target == kDefaultSlotReturn) {
                EXPECT_GE(returns[lines].Value(), 0.94);
                EXPECT_LE(returns[lines].Value(), 0.97);
            }
        }
    }
    EXPECT_EQ(ChooseSlotWeights(kDefaultSlotReturn), ChooseSlotWeights(kDefaultSlotReturn));
    EXPECT_THROW(ChooseSlotWeights(kLowestSlotReturn - 1), std::invalid_argument);
    EXPECT_THROW(ChooseSlotWeights(kHighestSlotReturn + 1), std::invalid_argument);
}

// Each value of the uniform draw lands on the position whose share of the reel's total holds it.
TEST(SlotReelsTest, WeightedDrawMapsEveryValueToItsPosition)
{
    TReelWeights weights;
    weights.fill(1);
    weights[0] = 3;
    weights[27] = 2;
    const std::uint32_t total = 3 + 26 + 2;
    std::array<int, kReelPositions + 1> seen {};
    for (std::uint32_t value = 0; value < total; ++value) {
        const int stop = DrawWeightedStop(weights, [&](std::uint32_t n) {
            EXPECT_EQ(n, total);
            return value;
        });
        ASSERT_TRUE(IsReelStop(stop));
        ++seen[static_cast<std::size_t>(stop)];
    }
    EXPECT_EQ(seen[1], 3);
    EXPECT_EQ(seen[2], 1);
    EXPECT_EQ(seen[28], 2);
}

// 100 000 spins keep the check within a second, and already tell the published weights from uniform
// stops by far: the test would catch a server that ignored its weights.
TEST(SlotDrawTest, StopsFollowThePublishedWeights)
{
    constexpr int kSpins = 100'000;
    const TSlotWeights weights = ChooseSlotWeights(kDefaultSlotReturn);
    for (const double chiSquare : ChiSquares(kSpins, weights, weights))
        EXPECT_LT(chiSquare, kCriticalChiSquare);
    double worst = 0;
    for (const double chiSquare : ChiSquares(kSpins, Uniform(), weights))
        worst = std::max(worst, chiSquare);
    EXPECT_GT(worst, 10 * kCriticalChiSquare) << "uniform stops pass for the weighted reels";
}

} // namespace
} // namespace korvella
