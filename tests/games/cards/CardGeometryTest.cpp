// Flip corners and the frame counts of flips and deal flights.
#include "games/cards/CardGeometry.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(CardGeometry, FlipStepsFollowTheSpeed)
{
    EXPECT_EQ(FlipProgressSteps(100), (std::vector<int> {40, 80, 120, 160, 200}));
    const std::vector<int> slow = FlipProgressSteps(0);
    ASSERT_EQ(slow.size(), 30u);
    for (std::size_t i = 0; i + 1 < slow.size(); ++i)
        EXPECT_EQ(slow[i], 6 * static_cast<int>(i + 1));
    EXPECT_EQ(slow[28], 174);
    EXPECT_EQ(slow.back(), 200);
    EXPECT_EQ(FlipProgressSteps(80).size(), 10u); // the default speed
    EXPECT_EQ(FlipProgressSteps(250), FlipProgressSteps(100)); // out-of-range speeds are held in range
}

TEST(CardGeometry, FlipShadowRisesTowardsTheMiddleOfTheTurn)
{
    EXPECT_EQ(FlipShadowOffset(40), 8);
    EXPECT_EQ(FlipShadowOffset(100), 0);
    EXPECT_EQ(FlipShadowOffset(120), 16);
    EXPECT_EQ(FlipShadowOffset(200), 0);
}

TEST(CardGeometry, CornersNarrowAndSkewThroughTheFlip)
{
    const TPoint c {10, 20};
    using Corners = std::array<TPoint, 4>;
    EXPECT_EQ(CardCorners(c, 0), (Corners {{{-17, -17}, {37, -17}, {37, 57}, {-17, 57}}}));
    // Halfway through the shrinking half: half width round(50 * 27 / 100) = 14 (13.5 to even), skew 5.
    EXPECT_EQ(CardCorners(c, 50), (Corners {{{-4, -12}, {24, -17}, {24, 57}, {-4, 52}}}));
    // The edge: no width at all.
    EXPECT_EQ(CardCorners(c, 100), (Corners {{{10, -7}, {10, -17}, {10, 57}, {10, 47}}}));
    // Growing again, skewed the other way.
    EXPECT_EQ(CardCorners(c, 150), (Corners {{{-4, -17}, {24, -12}, {24, 52}, {-4, 57}}}));
    EXPECT_EQ(CardCorners(c, 200), CardCorners(c, 0));
}

TEST(CardGeometry, DealFlightFrames)
{
    EXPECT_EQ(DealStepCount(1, false, 80), 9 + 6);
    EXPECT_EQ(DealStepCount(3, true, 80), 6 + 6);
    EXPECT_EQ(DealStepCount(2, false, 100), 8);
    EXPECT_EQ(DealStepCount(1, false, 0), 9 + 33);
    // Late slots of a long hand still fly at least one frame.
    EXPECT_EQ(DealStepCount(15, false, 100), 1);
    EXPECT_EQ(DealShadowOffset(10, 1), 22); // 22.5 rounds to even
    EXPECT_EQ(DealShadowOffset(10, 11), -2);
    EXPECT_EQ(DealShadowOffset(8, 4), 12); // 12.5 rounds to even
}

} // namespace
} // namespace korvella
