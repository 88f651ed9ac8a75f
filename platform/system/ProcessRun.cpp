// fork and execv with a close-on-exec pipe for exec failures and a pipe for the error output.
#include "platform/system/ProcessRun.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvella::platform
{

namespace
{

// Upper bound on collected error output: a 512-byte chunk is appended only while Error is below
// it, so Error can end up to 511 bytes past it. Later output is still read and dropped, so the
// child never blocks on a full pipe.
constexpr std::size_t kMaxErrorText = 4096;

// Owns one descriptor and closes it on destruction, so every early return in RunAndWait releases
// the pipes; Close may run more than once because it resets the value to -1.
class TFd
{
public:
    explicit TFd(int fd = -1)
        : fd_(fd)
    {
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Close(); }
    int Get() const { return fd_; }
    void Close()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Must run right after the failing call, before anything else can overwrite errno.
std::string Errno(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Waits for `child` until `deadline`, reading its error output meanwhile; kills it after.
void WaitFor(
    pid_t child, int errorPipe, std::chrono::steady_clock::time_point deadline, TProcessResult& result)
{
    bool pipeOpen = true;
    // Each pass reaps the child if it has ended, or kills it once the deadline passes, or else
    // waits up to 20 ms for error output; after end of file, poll gets -1 and only sleeps.
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            // The killed child is reaped so no zombie remains, and ExitCode stays -1.
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
            result.TimedOut = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd watch {pipeOpen ? errorPipe : -1, POLLIN, 0};
        poll(&watch, 1, static_cast<int>(std::min<long long>(left, 20)));
        // POLLHUP also leads to a read, which returns 0 once every write end is closed and so
        // stops the reading.
        if (pipeOpen && (watch.revents & (POLLIN | POLLHUP))) {
            char buffer[512];
            const ssize_t got = read(errorPipe, buffer, sizeof buffer);
            if (got > 0 && result.Error.size() < kMaxErrorText)
                result.Error.append(buffer, static_cast<std::size_t>(got));
            if (got == 0)
                pipeOpen = false;
        }
    }
    // Trailing line ends are trimmed, e.g. "bad path\n" becomes "bad path".
    while (!result.Error.empty() && (result.Error.back() == '\n' || result.Error.back() == '\r'))
        result.Error.pop_back();
}

} // namespace

TProcessResult RunAndWait(const std::vector<std::string>& argv, const std::filesystem::path& folder,
    std::chrono::milliseconds limit)
{
    TProcessResult result;
    if (argv.empty() || argv.front().empty()) {
        result.Error = "no program to run";
        return result;
    }
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const std::string where = folder.string();

    int report[2];
    int errors[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.Error = Errno("cannot run " + argv.front());
        return result;
    }
    TFd reportRead(report[0]);
    TFd reportWrite(report[1]);
    if (pipe2(errors, O_CLOEXEC) != 0) {
        result.Error = Errno("cannot run " + argv.front());
        return result;
    }
    TFd errorRead(errors[0]);
    TFd errorWrite(errors[1]);

    const pid_t child = fork();
    if (child < 0) {
        result.Error = Errno("cannot run " + argv.front());
        return result;
    }
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
        }
        // dup2 gives the copy no close-on-exec flag, so the program keeps the error pipe as its
        // standard error while the original descriptors close at exec.
        dup2(errors[1], STDERR_FILENO);
        int failure = 0;
        // A failed chdir or execv both fall through to the report write with errno; a successful
        // execv never returns.
        if (chdir(where.c_str()) == 0)
            execv(args[0], args.data());
        failure = errno;
        [[maybe_unused]] const auto written = write(report[1], &failure, sizeof failure);
        _exit(127);
    }
    // The parent's write ends must close first: the report read returns 0 only when no write end
    // stays open, which a successful exec brings about, and the error pipe needs the same to reach
    // end of file.
    reportWrite.Close();
    errorWrite.Close();
    int failure = 0;
    ssize_t got = 0;
    do {
        got = read(reportRead.Get(), &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    // A whole errno arrived, so the program never ran; the child is reaped and Started stays
    // false.
    if (got == sizeof failure) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        result.Error = "cannot run " + argv.front() + ": " + std::strerror(failure);
        return result;
    }
    result.Started = true;
    WaitFor(child, errorRead.Get(), std::chrono::steady_clock::now() + limit, result);
    return result;
}

bool MakePrivateFolder(const std::filesystem::path& folder, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    struct stat info {
    };
    // lstat does not follow links, so a link standing at folder fails the directory check below.
    if (lstat(folder.c_str(), &info) != 0) {
        error = Errno("cannot make the folder " + folder.string());
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        error = folder.string() + " is not a folder of this user";
        return false;
    }
    // Only a mode with group or other bits is changed, e.g. 0755 masks to 055 and is narrowed to
    // 0700; a mode of 0700 is left alone.
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        error = Errno("cannot make " + folder.string() + " private");
        return false;
    }
    return true;
}

} // namespace korvella::platform
