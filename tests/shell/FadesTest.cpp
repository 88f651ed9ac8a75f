// Fade levels and ramps, run on a clock the test moves.
#include "shell/Fades.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvella
{
namespace
{

platform::GammaRamp Saved()
{
    return platform::GammaRamp::Identity();
}

// A fade whose clock moves `step` ms at each of its waits, recording each applied ramp's green
// entry 255.
std::vector<int> RunWithClock(
    bool fadeIn, std::uint32_t duration, std::uint32_t step, std::uint32_t start = 0)
{
    std::uint32_t now = start;
    std::vector<int> applied;
    TFadeDevice device;
    device.Now = [&] { return now; };
    device.Pause = [&] { now += step; };
    device.Apply = [&](const platform::GammaRamp& ramp) { applied.push_back(ramp.Green[255]); };
    RunFade(device, Saved(), fadeIn, duration);
    return applied;
}

TEST(FadesTest, RampLowersEveryEntryByTheLevelAndStopsAtZero)
{
    const struct {
        int Level;
        int Entry;
        int Expected;
    } cases[] = {{0, 255, 65535}, {100, 255, 0}, {50, 255, 65535 - 32767}, {1, 255, 65535 - 655}, {10, 20, 0},
        {10, 128, 128 * 257 - 6553}, {150, 255, 0}, {-5, 255, 65535}};
    for (const auto& c : cases) {
        const platform::GammaRamp ramp = FadeRamp(Saved(), c.Level);
        EXPECT_EQ(ramp.Red[static_cast<std::size_t>(c.Entry)], c.Expected) << "level " << c.Level;
        EXPECT_EQ(ramp.Blue[static_cast<std::size_t>(c.Entry)], c.Expected) << "level " << c.Level;
    }
}

TEST(FadesTest, ProgressIsHeldToTheRange)
{
    EXPECT_EQ(FadeProgress(0, 500), 0);
    EXPECT_EQ(FadeProgress(250, 500), 50);
    EXPECT_EQ(FadeProgress(499, 500), 99);
    EXPECT_EQ(FadeProgress(900, 500), 100);
    EXPECT_EQ(FadeProgress(10, 0), 100);
}

TEST(FadesTest, FadeInStartsBlackAndEndsOnTheSavedRamp)
{
    const auto applied = RunWithClock(true, 500, 7);
    ASSERT_GE(applied.size(), 3u);
    EXPECT_EQ(applied.front(), 0) << "the first ramp is fully black";
    // Levels only ever rise towards the saved ramp.
    for (std::size_t i = 1; i < applied.size(); ++i)
        EXPECT_GE(applied[i], applied[i - 1]);
    // The last computed level lies within a few percent of the saved ramp, and the fade then
    // puts the saved ramp itself back.
    EXPECT_GE(applied[applied.size() - 2], 65535 * 95 / 100);
    EXPECT_EQ(applied.back(), 65535);
}

TEST(FadesTest, FadeOutSkipsLevelZeroAndDarkens)
{
    const auto applied = RunWithClock(false, 500, 5);
    ASSERT_FALSE(applied.empty());
    // Level 0 equals the starting comparison, so it is never applied.
    EXPECT_LT(applied.front(), 65535);
    EXPECT_LE(applied.back(), 65535 * 3 / 100);
    for (std::size_t i = 1; i < applied.size(); ++i)
        EXPECT_LT(applied[i], applied[i - 1]) << "a ramp is applied only when the level changes";
}

TEST(FadesTest, FadeSurvivesTheTickCountWrapping)
{
    const auto applied = RunWithClock(false, 100, 10, 0xFFFFFFF0u);
    EXPECT_EQ(applied.size(), 9u); // levels 10, 20, ... 90
}

} // namespace
} // namespace korvella
