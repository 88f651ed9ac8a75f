// The replay facility on the real main window: playback, screenshots and closing on time.
#include "shell/Replay.h"

#include "platform/core/PngFile.h"
#include "tests/shell/ClientFixture.h"

#include <fstream>

namespace korvella
{
namespace
{

// Writes the given text to input.replay in the fixture's folder and returns its path.
class ReplayTest : public ClientFixture
{
protected:
    std::filesystem::path Write(const std::string& text)
    {
        const auto file = folder_.Path() / "input.replay";
        std::ofstream(file) << text;
        return file;
    }
};

// The five chars (112, 108, 117, 109, 98) all carry time 0, so one Tick plays them all. The inner
// scope ends the replay, after which the re-recorded file holds all five events and the window's
// observer is removed.
TEST_F(ReplayTest, RecordedKeysArePlayedBackAndRecordedAgain)
{
    Form().Start();
    TReplayOptions options;
    options.ReplayFile
        = Write("korvella-replay 1\n0 char 112\n0 char 108\n0 char 117\n0 char 109\n0 char 98\n").string();
    options.RecordFile = (folder_.Path() / "again.replay").string();
    {
        TReplay replay(Form(), options);
        replay.Tick();
    }
    EXPECT_TRUE(TestMode) << "the access word arrived through the window's key handler";
    const auto events = ReadReplayFile(options.RecordFile);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].Char, 'p');
    EXPECT_EQ(Form().Window.InputObserver, nullptr) << "the observer is gone with the replay";
}

// A shot time of 0 and QuitAfter 0 make one Tick take an 800-wide PNG and close the window.
TEST_F(ReplayTest, ScreenshotsAreTakenAtTheirTimesAndTheWindowClosesOnTime)
{
    Form().Start();
    TReplayOptions options;
    options.ShotTimes = {0};
    options.ShotDir = (folder_.Path() / "shots").string();
    options.QuitAfter = 0;
    TReplay replay(Form(), options);
    replay.Tick();
    ASSERT_EQ(replay.ShotsTaken().size(), 1u);
    platform::RgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(replay.ShotsTaken().front(), image, error)) << error;
    EXPECT_EQ(image.Width, 800);
    EXPECT_TRUE(Form().Window.Closing());
}

// The move line has too few fields, so the constructor throws while reading the file, before any
// observer is installed.
TEST_F(ReplayTest, ABrokenReplayFileIsRefusedBeforeAnythingRuns)
{
    TReplayOptions options;
    options.ReplayFile = Write("korvella-replay 1\n10 move 1 2\n").string();
    EXPECT_THROW(TReplay(Form(), options), std::runtime_error);
    EXPECT_EQ(Form().Window.InputObserver, nullptr);
}

} // namespace
} // namespace korvella
