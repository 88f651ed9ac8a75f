// The reels' fixed-step motion over many random spins: every reel comes to rest on its stop, in order, within
// a bounded number of steps, and shows its blurred picture only while it turns fast.
#include "games/machines/slot/SlotReelMotion.h"

#include <cmath>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Far more than a spin takes (about four seconds): a reel that never settles fails rather than hangs.
constexpr int kMostSteps = 2000;

TEST(SlotReelMotionTest, TargetAngles)
{
    EXPECT_FLOAT_EQ(ReelTargetAngle(28), -720.0f);
    EXPECT_NEAR(ReelTargetAngle(1), -372.857f, 0.001f);
    EXPECT_NEAR(ReelTargetAngle(14), -540.0f, 0.001f);
}

TEST(SlotReelMotionTest, EveryReelSettlesOnItsStopReelThreeLast)
{
    TSeededRandom random(20261216);
    TReelMotion motion;
    int longest = 0;
    for (int spin = 0; spin < 2000; ++spin) {
        const TSlotStops stops = UniformSlotStops(random);
        motion.Start(stops, random);
        const int first = motion.Steps();
        std::array<int, kSlotReels> stoppedAt {-1, -1, -1};
        std::array<int, kSlotReels> brakingAt {-1, -1, -1};
        std::array<int, kSlotReels> deceleratingAt {-1, -1, -1};
        while (motion.Spinning() && motion.Steps() - first < kMostSteps) {
            motion.Step();
            for (int reel = 0; reel < kSlotReels; ++reel) {
                const TReelState& state = motion.Reel(reel);
                const auto r = static_cast<std::size_t>(reel);
                if (state.Stopped && stoppedAt[r] < 0)
                    stoppedAt[r] = motion.Steps();
                if (state.Braking && brakingAt[r] < 0)
                    brakingAt[r] = motion.Steps();
                if (!state.Accelerating && deceleratingAt[r] < 0)
                    deceleratingAt[r] = motion.Steps();
                EXPECT_EQ(state.Blurred(), state.Speed > 3.5f);
                EXPECT_LE(state.Speed, kTopReelSpeed);
            }
        }
        ASSERT_FALSE(motion.Spinning()) << "spin " << spin << " did not settle";
        longest = std::max(longest, motion.Steps() - first);
        for (int reel = 0; reel < kSlotReels; ++reel) {
            const TReelState& state = motion.Reel(reel);
            const auto r = static_cast<std::size_t>(reel);
            ASSERT_TRUE(state.Stopped) << "spin " << spin << " reel " << reel + 1;
            EXPECT_NEAR(state.Angle, ReelTargetAngle(stops[r]), 0.001f);
            EXPECT_EQ(state.Shows, ReelWindow(reel, stops[r]));
            EXPECT_FALSE(state.Blurred());
        }
        // Each reel starts to slow down only once the one before it brakes, and reel 3 stops last.
        EXPECT_GE(deceleratingAt[1], brakingAt[0]);
        EXPECT_GE(deceleratingAt[2], brakingAt[1]);
        EXPECT_GT(stoppedAt[2], stoppedAt[0]);
        EXPECT_GT(stoppedAt[2], stoppedAt[1]);
    }
    EXPECT_LT(longest, kMostSteps);
}

TEST(SlotReelMotionTest, ReelsSpeedUpWithinTheirTopSpeedAndStayBlurredWhileFast)
{
    TSeededRandom random(7);
    TReelMotion motion;
    motion.Start({1, 1, 1}, random);
    for (int reel = 0; reel < kSlotReels; ++reel) {
        EXPECT_GE(motion.Reel(reel).Speed, 0.6f);
        EXPECT_LT(motion.Reel(reel).Speed, 1.2f);
        EXPECT_FALSE(motion.Reel(reel).Blurred());
    }
    // Top speed comes within 24 to 51 steps.
    for (int step = 0; step < 52; ++step)
        motion.Step();
    for (int reel = 0; reel < kSlotReels; ++reel) {
        EXPECT_FLOAT_EQ(motion.Reel(reel).Speed, kTopReelSpeed);
        EXPECT_TRUE(motion.Reel(reel).Blurred());
        EXPECT_GE(motion.Reel(reel).Angle, -720.0f);
        EXPECT_LE(motion.Reel(reel).Angle, -360.0f);
    }
}

TEST(SlotReelMotionTest, RollingAndDropSoundsComeDuringASpin)
{
    TSeededRandom random(11);
    TReelMotion motion;
    motion.Start({5, 9, 13}, random);
    int rolls = 0;
    int drops = 0;
    while (motion.Spinning() && motion.Steps() < kMostSteps) {
        const TReelStepSounds sounds = motion.Step();
        rolls += sounds.Roll ? 1 : 0;
        drops += sounds.Drop ? 1 : 0;
    }
    EXPECT_EQ(drops, kSlotReels);
    EXPECT_GT(rolls, 10);
}

} // namespace
} // namespace korvella
