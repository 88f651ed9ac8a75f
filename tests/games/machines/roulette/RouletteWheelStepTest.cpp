// The wheel's replay without drawing: frames tied to the clock, sounds, the test mode, the end.
#include "games/machines/roulette/RouletteWheel.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace korvella
{
namespace
{

// Records the sounds played and stopped and the results delivered. Each test sets the clock and
// the test mode, and a missing entry throws, as track 2 does.
struct FakeClient {
    std::uint32_t now = 1000;
    bool testMode = false;
    std::map<std::string, std::string, std::less<>> entries;
    std::vector<std::string> played;
    std::vector<std::string> stopped;
    std::vector<int> results;

    TWheelHost Host()
    {
        TWheelHost host;
        host.ReadEntry = [this](std::string_view name) {
            const auto found = entries.find(name);
            if (found == entries.end())
                throw std::runtime_error(std::string(name) + " is missing");
            return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
        };
        host.PlaySound = [this](std::string_view name) { played.emplace_back(name); };
        host.StopSound = [this](std::string_view name) { stopped.emplace_back(name); };
        host.Now = [this] { return now; };
        host.TestMode = [this] { return testMode; };
        host.Result = [this](int number) { results.push_back(number); };
        return host;
    }
};

std::string TrackOf(int frames)
{
    // Frame k has x = k, y = 1, z = 0.1 × k and no sound, so these tracks differ only in length.
    std::vector<TTrackFrame> track(static_cast<std::size_t>(frames));
    for (int k = 0; k < frames; ++k)
        track[static_cast<std::size_t>(k)]
            = {static_cast<float>(k), 1, 0, 0.1f * static_cast<float>(k), kNoSound};
    return WriteTrack(track);
}

struct WheelStep : ::testing::Test {
    FakeClient client;
    TRouletteWheel wheel {client.Host()};

    void SetUp() override
    {
        // Track 1 and its sound script, matched by the number in the entry name. Script frame 4
        // carries no, and frame 5 carries a name with no sound.
        client.entries["pix\\roulette\\tracks\\t1"] = TrackOf(10);
        client.entries["pix\\roulette\\tracks\\s1"] = "1\nroll1\n2\ndrop1\n3\ndrop2\n4\nno\n5\nboom\n";
        wheel.SetTrackCounter(6); // advanced to 1, wrapping
        wheel.LoadTrack();
    }
};

TEST_F(WheelStep, TrackOneWithZeroTurnsThirteenPockets)
{
    EXPECT_EQ(wheel.TrackCounter(), 1);
    wheel.StartWheelSpin(0);
    EXPECT_EQ(wheel.PocketOffsetOfSpin(), 13);
    // The base angle drawn for the spin is a multiple of 45.
    EXPECT_EQ(wheel.BaseAngle() % 45, 0);
    EXPECT_TRUE(wheel.Spinning());
}

TEST_F(WheelStep, FramesFollowTheClockAndSkippedFramesStillSound)
{
    wheel.StartWheelSpin(20);
    // The spin starts on frame 1, and a step taken before the next frame is due changes nothing.
    wheel.StepWheel();
    EXPECT_EQ(wheel.Frame(), 1); // nothing is due before 30 ms
    client.now += 95; // frames 1..3 are due: all three play their sounds, one picture is drawn
    wheel.StepWheel();
    EXPECT_EQ(wheel.Frame(), 4);
    EXPECT_EQ(client.played, (std::vector<std::string> {"e_roll1", "e_drop1", "e_drop2"}));
    client.now += 30;
    wheel.StepWheel();
    // Frame 4's no stops all three rolling sounds, not only the one that played.
    EXPECT_EQ(client.stopped, (std::vector<std::string> {"e_roll1", "e_roll2", "e_roll3"}));
    client.now += 30;
    wheel.StepWheel(); // frame 5's unknown sound plays nothing
    EXPECT_EQ(client.played.size(), 3u);
    EXPECT_TRUE(client.results.empty());
    client.now += 10000; // long after: the rest is shown at once and the spin ends on its number
    wheel.StepWheel();
    EXPECT_EQ(wheel.Frame(), 10);
    EXPECT_FALSE(wheel.Spinning());
    EXPECT_EQ(client.results, std::vector<int> {20});
    // Once the spin has ended, further steps report no second result.
    wheel.StepWheel();
    EXPECT_EQ(client.results.size(), 1u);
}

TEST_F(WheelStep, TheTestModeShowsOneFramePerStepWhateverTheTime)
{
    client.testMode = true;
    wheel.StartWheelSpin(7);
    for (int step = 1; step <= 9; ++step) {
        // The clock jumps by 5000 on every second step and stands still on the others, yet each
        // step advances exactly one frame.
        client.now += step % 2 ? 0 : 5000;
        wheel.StepWheel();
        EXPECT_EQ(wheel.Frame(), step + 1);
    }
    EXPECT_TRUE(client.results.empty());
    // The tenth step, past frame 10, ends the spin and reports its number.
    wheel.StepWheel();
    EXPECT_EQ(client.results, std::vector<int> {7});
}

TEST_F(WheelStep, AMissingTrackEndsTheSpinAtOnceOnItsNumber)
{
    // A second load moves the counter on to track 2, whose entry throws. No frames load, and the
    // first step ends the spin on the number asked for.
    wheel.LoadTrack(); // track 2 is not there
    EXPECT_EQ(wheel.FrameCount(), 0);
    wheel.StartWheelSpin(33);
    wheel.StepWheel();
    EXPECT_EQ(client.results, std::vector<int> {33});
}

} // namespace
} // namespace korvella
