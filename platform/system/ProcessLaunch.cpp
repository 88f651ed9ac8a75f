// Detached program start: fork twice so the program is adopted by init, exec with an argv.
#include "platform/system/ProcessLaunch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvella::platform
{

namespace
{

// What the middle process reports through the pipe when the program could not be run.
struct LaunchFailure {
    int Errno = 0;
};

} // namespace

bool LaunchDetached(const std::vector<std::string>& argv, std::string& error)
{
    if (argv.empty() || argv.front().empty()) {
        error = "no program to start";
        return false;
    }
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // A close-on-exec pipe tells us whether exec succeeded: it closes silently on success and
    // carries the errno on failure.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("cannot start ") + argv.front() + ": " + std::strerror(errno);
        return false;
    }
    const pid_t middle = fork();
    if (middle < 0) {
        const int saved = errno;
        close(report[0]);
        close(report[1]);
        error = std::string("cannot start ") + argv.front() + ": " + std::strerror(saved);
        return false;
    }
    if (middle == 0) {
        close(report[0]);
        setsid();
        const pid_t program = fork();
        if (program == 0) {
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                if (devNull != STDIN_FILENO)
                    close(devNull);
            }
            execvp(args[0], args.data());
            LaunchFailure failure {errno};
            [[maybe_unused]] const auto written = write(report[1], &failure, sizeof failure);
            _exit(127);
        }
        if (program < 0) {
            LaunchFailure failure {errno};
            [[maybe_unused]] const auto written = write(report[1], &failure, sizeof failure);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    LaunchFailure failure;
    ssize_t got = 0;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        error = std::string("cannot start ") + argv.front() + ": " + std::strerror(failure.Errno);
        return false;
    }
    error.clear();
    return true;
}

bool OpenInBrowser(const std::string& address, std::string& error)
{
    return LaunchDetached({"xdg-open", address}, error);
}

} // namespace korvella::platform
