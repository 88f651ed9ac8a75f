// The installer's steps: wait, check, keep the previous, rename into place, check the start, roll back.
#include "tools/Installer.h"

#include "archive/DataStream.h"
#include "platform/system/ProcessRun.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace korvella
{

namespace
{

// Waits until no process holds a lock on `executable`: the client ended (or never held one).
bool WaitForClientExit(const std::filesystem::path& executable, std::chrono::milliseconds limit)
{
    // Opening read-only is enough for flock. If the file cannot be opened, the result reads as
    // "the client did not end", and nothing is changed.
    const int fd = open(executable.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool free = false;
    // Tries a non-blocking exclusive lock every 50 ms until it is granted or the limit has passed;
    // with the default 60 s that is about 1200 tries. The assignment records the last attempt's
    // result.
    while (!(free = flock(fd, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Closing the descriptor also releases the lock just taken.
    close(fd);
    return free;
}

// Any exception, not only an archive error, counts as "no archive", and its message is kept for
// the caller's report.
bool CarriesArchive(const std::filesystem::path& file, std::string& error)
{
    try {
        TDataStream reader;
        reader.OpenArchive(file.string());
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

// Copies `from` to `to` as an executable file, flushed to disk.
bool CopyExecutable(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    std::error_code code;
    std::filesystem::remove(to, code);
    if (!std::filesystem::copy_file(from, to, code)) {
        error = "cannot copy " + from.string() + " to " + to.string() + ": " + code.message();
        return false;
    }
    std::filesystem::permissions(to, std::filesystem::perms(0755), code);
    const int fd = open(to.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0)
        close(fd);
    if (code || !synced) {
        error = "cannot prepare " + to.string();
        return false;
    }
    return true;
}

// Runs "executable --version" in the executable's own folder within StartCheck. An empty result
// means success. The checks go in this order: not started, timed out, non-zero exit, and finally
// an archive that does not read.
std::string StartProblem(const std::filesystem::path& executable, const TInstallLimits& limits)
{
    const platform::TProcessResult run = platform::RunAndWait(
        {executable.string(), "--version"}, executable.parent_path(), limits.StartCheck);
    if (!run.Started)
        return run.Error;
    if (run.TimedOut)
        return "it did not answer within the time allowed";
    if (run.ExitCode != 0)
        return "it ended with status " + std::to_string(run.ExitCode)
            + (run.Error.empty() ? "" : ": " + run.Error);
    std::string error;
    if (!CarriesArchive(executable, error))
        return error;
    return {};
}

} // namespace

// Appends to the full file name: "/opt/k/client" gives "/opt/k/client.old".
std::filesystem::path PreviousExecutable(const std::filesystem::path& executable)
{
    std::filesystem::path previous = executable;
    previous += ".old";
    return previous;
}

TInstallResult InstallUpdate(const std::filesystem::path& executable, const TInstallLimits& limits)
{
    const std::filesystem::path rebuilt = executable.parent_path() / "tmp" / "me.tmp";
    // Copies the path, then appends: "client" gives "client.new" beside it.
    const std::filesystem::path staged = std::filesystem::path(executable) += ".new";
    const std::filesystem::path previous = PreviousExecutable(executable);
    std::string error;

    if (!std::filesystem::is_regular_file(executable))
        return {false, executable.string() + " is not the client's executable; nothing was changed"};
    if (!WaitForClientExit(executable, limits.ClientExit))
        return {false, "the client did not end; nothing was changed"};
    // `error` is filled only by CarriesArchive, so a missing file is reported with empty
    // parentheses.
    if (!std::filesystem::is_regular_file(rebuilt) || !CarriesArchive(rebuilt, error))
        return {false, "the rebuilt client is missing or damaged (" + error + "); nothing was changed"};
    if (!CopyExecutable(rebuilt, staged, error))
        return {false, error + "; nothing was changed"};

    // Keep the previous executable (a second name for the same file), then swap in one rename.
    std::error_code code;
    // create_hard_link fails when the target exists, so any older .old file is removed first.
    std::filesystem::remove(previous, code);
    std::filesystem::create_hard_link(executable, previous, code);
    // When linking fails (for example on a filesystem without hard links), a copy is made instead.
    // Only when the copy fails too is the staged file removed and the update abandoned.
    if (code && !CopyExecutable(executable, previous, error)) {
        std::filesystem::remove(staged, code);
        return {false, "cannot keep the previous executable: " + error + "; nothing was changed"};
    }
    // rename replaces the executable in one step. The previous content stays reachable as the .old
    // link or copy, which the rollback below relies on.
    if (std::rename(staged.c_str(), executable.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::filesystem::remove(staged, code);
        return {false, "cannot replace " + executable.string() + ": " + reason + "; nothing was changed"};
    }

    const std::string problem = StartProblem(executable, limits);
    if (!problem.empty()) {
        // The rollback renames .old back over the executable, so afterwards no .old file remains.
        // If the rollback fails, the message says where the previous executable still lies.
        if (std::rename(previous.c_str(), executable.c_str()) != 0)
            return {false,
                "the new client does not start (" + problem + ") and the previous one could not be put back: "
                    + std::strerror(errno) + "; it is " + previous.string()};
        return {false, "the new client does not start (" + problem + "); the previous one was put back"};
    }
    // The rebuilt file is removed only on success; every failure path leaves it in tmp/ for
    // another attempt.
    std::filesystem::remove(rebuilt, code);
    return {true,
        "installed the new client as " + executable.string() + "; the previous one is " + previous.string()};
}

} // namespace korvella
