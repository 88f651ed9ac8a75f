// The command-line options of the replay facility: recording input, replaying it, screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

// The current folder as an absolute path, "." when it cannot be told (it was deleted).
std::string CurrentFolder();

struct TReplayOptions {
    std::string RecordFile; // write every input event with its time here
    std::string ReplayFile; // feed the input events of this file back in at their times
    std::vector<std::uint32_t> ShotTimes; // save the shown frame at these times (ms)
    std::string ShotDir = CurrentFolder(); // where screenshots go
    bool ShotKey = false; // F12 saves the shown frame
    std::optional<std::uint32_t> QuitAfter; // close the window at this time (ms)
    bool PrintFirstFrame = false; // say on stdout when the title's first frame is shown

    bool Active() const
    {
        return !RecordFile.empty() || !ReplayFile.empty() || !ShotTimes.empty() || ShotKey || QuitAfter
            || PrintFirstFrame;
    }
};

// Whether `key` (without the leading "--") is a replay option, and whether it takes a value.
bool IsReplayOption(std::string_view key);
bool ReplayOptionTakesValue(std::string_view key);
// Applies one option; false with the reason in `error` when the value is not usable.
bool ApplyReplayOption(
    TReplayOptions& options, std::string_view key, const std::string& value, std::string& error);
// The options and their help, as pairs for the program's --help.
std::vector<std::pair<std::string, std::string>> ReplayOptionHelp();

} // namespace korvella
