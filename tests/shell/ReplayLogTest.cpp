// The replay file's lines and the replay options.
#include "shell/ReplayLog.h"

#include "base/CommandLine.h"
#include "base/ReplayOptions.h"
#include "tests/base/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::MouseButton;
using platform::ShiftState;

// Each event is formatted, parsed back and compared. The set covers every kind, a negative x, a y
// below the screen, key codes and a character above 127.
TEST(ReplayLogTest, EveryKindOfEventSurvivesWritingAndReading)
{
    const TReplayEvent events[] = {
        {10, TReplayKind::MouseMove, MouseButton::Left, ShiftState::Shift, 400, 300, 0, 0},
        {20, TReplayKind::MouseDown, MouseButton::Right, ShiftState::Right, -3, 620, 0, 0},
        {30, TReplayKind::MouseUp, MouseButton::Middle, ShiftState::None, 1, 2, 0, 0},
        {40, TReplayKind::KeyDown, MouseButton::Left, ShiftState::Ctrl, 0, 0, 0x7B, 0},
        {50, TReplayKind::KeyUp, MouseButton::Left, ShiftState::None, 0, 0, 13, 0},
        {60, TReplayKind::KeyPress, MouseButton::Left, ShiftState::None, 0, 0, 0, static_cast<char>(0xE0)},
    };
    for (const TReplayEvent& event : events) {
        TReplayEvent read;
        std::string error;
        ASSERT_TRUE(ParseReplayEvent(FormatReplayEvent(event), read, error))
            << FormatReplayEvent(event) << error;
        EXPECT_EQ(read, event) << FormatReplayEvent(event);
    }
}

// Each line breaks the format in one way: nothing at all, no time, too few fields, a non-number,
// an unknown button letter, a character above 255, an unknown kind, a negative time or an
// out-of-range field. Every refusal must also give a reason.
TEST(ReplayLogTest, DamagedLinesAreRefusedWithAReason)
{
    for (const char* line : {"", "move 0 1 2", "10 move 0 1", "10 move x 1 2", "10 down Q 0 1 2",
             "10 char 300", "10 keydown 65", "10 fly 1 2", "-5 move 0 1 2", "10 move 999 1 2"}) {
        TReplayEvent event;
        std::string error;
        EXPECT_FALSE(ParseReplayEvent(line, event, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(ReplayLogTest, FileNeedsItsHeaderAndTimesInOrder)
{
    TempFolder folder;
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder.Path() / name) << text;
        return folder.Path() / name;
    };
    const auto good
        = write("good.replay", "korvella-replay 1\n# a note\n\n5 move 0 1 2\n5 char 97\n9 up L 0 1 2\n");
    EXPECT_EQ(ReadReplayFile(good).size(), 3u);
    EXPECT_THROW(ReadReplayFile(write("bare.replay", "5 move 0 1 2\n")), std::runtime_error);
    EXPECT_THROW(ReadReplayFile(write("back.replay", "korvella-replay 1\n9 move 0 1 2\n5 move 0 1 2\n")),
        std::runtime_error);
    try {
        ReadReplayFile(write("bad.replay", "korvella-replay 1\n5 move 0 1 2\n7 jump\n"));
        FAIL() << "a bad line must be refused";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("bad.replay:3"), std::string::npos) << error.what();
    }
    EXPECT_THROW(ReadReplayFile(folder.Path() / "missing.replay"), std::runtime_error);
}

// Options are accepted both as "--name value" and "--name=value". The record path comes back
// absolute. An empty list item, a non-numeric time and --replay without a file are each reported
// as errors.
TEST(ReplayLogTest, CommandLineTakesTheReplayOptions)
{
    const std::vector<std::string> arguments {"--record", "in.replay", "--screenshot-at=100,2500",
        "--screenshot-key", "--quit-after", "3000", "--print-first-frame", "--screenshot-dir=shots"};
    const CommandLine line = ParseCommandLine(arguments);
    ASSERT_TRUE(line.Errors.empty()) << line.Errors.front();
    EXPECT_TRUE(line.Replay.Active());
    EXPECT_TRUE(std::filesystem::path(line.Replay.RecordFile).is_absolute());
    EXPECT_EQ(std::filesystem::path(line.Replay.RecordFile).filename(), "in.replay");
    EXPECT_EQ(line.Replay.ShotTimes, (std::vector<std::uint32_t> {100, 2500}));
    EXPECT_TRUE(line.Replay.ShotKey);
    EXPECT_EQ(line.Replay.QuitAfter, 3000u);
    EXPECT_TRUE(line.Replay.PrintFirstFrame);
    EXPECT_EQ(std::filesystem::path(line.Replay.ShotDir).filename(), "shots");

    for (const auto& bad : {std::vector<std::string> {"--screenshot-at=10,,20"},
             std::vector<std::string> {"--quit-after=soon"}, std::vector<std::string> {"--replay"}}) {
        EXPECT_FALSE(ParseCommandLine(bad).Errors.empty()) << bad.front();
    }
    EXPECT_NE(HelpText("korvella").find("--replay=FILE"), std::string::npos);
    EXPECT_NE(HelpText("korvella").find("--screenshot-at=MS"), std::string::npos);
}

} // namespace
} // namespace korvella
