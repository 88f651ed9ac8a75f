// The server's slot stops over a million spins against the published weights: a few seconds, so a program
// of its own that runs beside the others.
#include "tests/server/SlotDrawKit.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(SlotDrawMillionTest, StopsFollowThePublishedWeights)
{
    constexpr int kSpins = 1'000'000;
    const TSlotWeights weights = ChooseSlotWeights(kDefaultSlotReturn);
    for (const double chiSquare : ChiSquares(kSpins, weights, weights))
        EXPECT_LT(chiSquare, kCriticalChiSquare);
}

} // namespace
} // namespace korvella
