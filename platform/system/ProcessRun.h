// Running another program and waiting for it: an argument vector, never a shell, a bounded wait.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvella::platform
{

struct TProcessResult {
    bool Started = false; // false: the program could not be run at all (Error says why)
    bool TimedOut = false; // the limit passed; the program was killed
    int ExitCode = -1; // its exit status, or -1 when a signal ended it
    std::string Error; // why it failed to start, or the start of what it wrote to its error output

    bool Succeeded() const { return Started && !TimedOut && ExitCode == 0; }
};

// Runs argv[0] (a path: no PATH lookup) with exactly the arguments given, in `folder`, with no
// input, and waits at most `limit` for it to end. What it writes to its error output (the first
// few kilobytes) comes back in Error, so a caller can say what failed.
TProcessResult RunAndWait(const std::vector<std::string>& argv, const std::filesystem::path& folder,
    std::chrono::milliseconds limit);

// Makes `folder` (and its missing parents) and leaves it a folder that only this user can write
// or read: an existing one must be a real folder (no link) owned by us; its mode is narrowed to
// 0700. False, with the reason in `error`, when that cannot be ensured.
bool MakePrivateFolder(const std::filesystem::path& folder, std::string& error);

} // namespace korvella::platform
