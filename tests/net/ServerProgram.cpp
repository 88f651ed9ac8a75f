// Starting, feeding and stopping the korvella-server program for the connection tests.
#include "tests/net/ServerProgram.h"

#include <array>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Declared so that posix_spawn can hand the child the test process's own environment unchanged.
extern char** environ;

namespace korvella::testing
{
namespace
{

// Binds a loopback socket to port 0 so the kernel picks an unused port, reads that port back with
// getsockname, then closes the socket. The port is known to be free only at this moment, because
// nothing holds it after the close.
std::uint16_t FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // sin_port is in network byte order, and ntohs turns it into the host number that is passed on
    // the command line.
    return ntohs(address.sin_port);
}

// Retries waitpid for as long as a signal interrupts it. A normal exit yields its exit code, while
// a death by signal, as after SIGKILL, yields -1.
int WaitExit(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ServerProgram::ServerProgram(std::string program)
    : program_(std::move(program))
{
    // mkdtemp rewrites the six X's in place, so afterwards pattern names the folder it created.
    // The data subfolder is not made here; it is only passed to init as --dir.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvella-server.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    folder_ = pattern + "/data";
    if (!RunCommand({"init", "--dir", folder_})) {
        throw std::runtime_error("korvella-server init failed");
    }
}

// Uses SIGKILL, not SIGTERM, so teardown never waits on a server that ignores termination. The
// child is still reaped so that it does not linger.
ServerProgram::~ServerProgram()
{
    if (running_ > 0) {
        ::kill(running_, SIGKILL);
        WaitExit(running_);
    }
    if (errors_ >= 0) {
        ::close(errors_);
    }
    std::error_code ignored;
    // The parent of folder_ is the mkdtemp folder, so the data folder goes with it. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(std::filesystem::path(folder_).parent_path(), ignored);
}

pid_t ServerProgram::Spawn(const std::vector<std::string>& args, int errorPipe)
{
    std::vector<char*> argv;
    argv.push_back(program_.data());
    // The copies provide the writable char* that argv needs. They stay alive until this function
    // returns, which is after posix_spawn has used them.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is thrown away, so only standard error, which Start scans, can fill the
    // pipe.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errorPipe >= 0) {
        // In the child, dup2 leaves descriptor 2 without close-on-exec, so the pipe survives the
        // exec even though it was made with O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&actions, errorPipe, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool ServerProgram::RunCommand(const std::vector<std::string>& args)
{
    // With -1, the subcommand inherits the test's standard error, and no pipe is read.
    const pid_t pid = Spawn(args, -1);
    return pid > 0 && WaitExit(pid) == 0;
}

bool ServerProgram::AddAccount(
    const std::string& name, const std::string& password, const std::string& balance)
{
    return RunCommand({"add-account", "--dir", folder_, name, password, balance});
}

// Reads the server's standard error into output_ until the text "listening" appears. It returns
// false on the 20 second deadline, a poll failure or timeout, or end of file. A failed spawn
// leaves running_ at -1, so the loop is skipped and the result is false.
bool ServerProgram::Start(bool webSite)
{
    std::array<int, 2> ends {};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    port_ = FreeLoopbackPort();
    std::vector<std::string> args {
        "run", "--dir", folder_, "--port", std::to_string(port_), "--bind", "127.0.0.1"};
    if (webSite) {
        webPort_ = FreeLoopbackPort();
        args.insert(args.end(), {"--web-port", std::to_string(webPort_)});
    }
    running_ = Spawn(args, ends[1]);
    ::close(ends[1]);
    errors_ = ends[0];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (running_ > 0 && output_.find("listening") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd wait {errors_, POLLIN, 0};
        // The poll timeout is whatever is left of the deadline, in milliseconds. A poll result of
        // 0 means that time ran out with nothing to read.
        if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        std::array<char, 512> chunk {};
        const ssize_t got = ::read(errors_, chunk.data(), chunk.size());
        // A result of 0 is end of file: the server closed standard error, or exited, before
        // reporting that it listens.
        if (got <= 0) {
            return false;
        }
        output_.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return running_ > 0;
}

// Keeps appending chunks until 100 ms pass with nothing new, then returns the whole accumulated
// text. Before Start, errors_ is -1 and the text comes back unchanged.
const std::string& ServerProgram::ReadOutput()
{
    pollfd wait {errors_, POLLIN, 0};
    while (errors_ >= 0 && ::poll(&wait, 1, 100) > 0) {
        std::array<char, 512> chunk {};
        const ssize_t got = ::read(errors_, chunk.data(), chunk.size());
        if (got <= 0)
            break;
        output_.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return output_;
}

// If SIGTERM ends the process by the signal rather than by an exit, WaitExit gives -1 and the
// result is false. running_ is reset so that the destructor sends no further kill, while errors_
// stays open for ReadOutput.
bool ServerProgram::Stop()
{
    if (running_ <= 0) {
        return false;
    }
    ::kill(running_, SIGTERM);
    const int status = WaitExit(running_);
    running_ = -1;
    return status == 0;
}

bool ServerProgram::Kill()
{
    if (running_ <= 0) {
        return false;
    }
    // The result reports only whether the signal was sent, because after a SIGKILL the exit status
    // is always a signal death.
    const bool sent = ::kill(running_, SIGKILL) == 0;
    WaitExit(running_);
    running_ = -1;
    return sent;
}

} // namespace korvella::testing
