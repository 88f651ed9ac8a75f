// Spawning the server with its error output on a pipe, reading it with a time limit, and reaping it.
#include "tests/server/ServerProcess.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawn so the server inherits this test's environment.
extern char** environ;

namespace korvella
{

// Binds a loopback socket to port 0 so the system assigns an unused port, reads that port back,
// closes the socket and returns it in host order.
std::uint16_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

ServerProcess::ServerProcess(const std::string& program, const std::filesystem::path& dir, std::uint16_t port,
    const std::vector<std::string>& extraArguments)
{
    int pipeEnds[2];
    // Both ends close on exec; the dup2 in the child gives the server a copy on its error output
    // that stays open, so only that copy is inherited.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    std::vector<std::string> arguments {
        program, "run", "--dir", dir.string(), "--port", std::to_string(port), "--bind", "127.0.0.1"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    errors = pipeEnds[0];
    if (rc != 0)
        throw std::runtime_error("cannot start " + program);
}

ServerProcess::~ServerProcess()
{
    // pid stays above 0 until WaitForExit reaps the child, so a server still running is killed and
    // reaped here.
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::close(errors);
}

bool ServerProcess::WaitForMessage(const std::string& text)
{
    return ReadUntil([&] { return log.find(text) != std::string::npos; });
}

bool ServerProcess::ReadUntil(const std::function<bool()>& done)
{
    // Ten seconds for the whole wait, not for each read.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd waitFor {errors, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&waitFor, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char chunk[512];
        const ssize_t got = ::read(errors, chunk, sizeof chunk);
        // 0 is end of file: the server closed its error output before done() came true.
        if (got <= 0)
            return false;
        // log keeps everything read, so a later wait finds text an earlier call already read
        // without reading again.
        log.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

std::optional<std::uint16_t> ServerProcess::ListeningPort()
{
    // The whole line: "listening on ADDRESS:PORT".
    const std::string announcement = "listening on ";
    // Waits for the newline after the announcement so a port still being written is never parsed.
    const auto lineEnd = [&] {
        const std::size_t at = log.find(announcement);
        return at == std::string::npos ? std::string::npos : log.find('\n', at);
    };
    if (!ReadUntil([&] { return lineEnd() != std::string::npos; }))
        return std::nullopt;
    const std::size_t end = lineEnd();
    const std::size_t colon = log.rfind(':', end);
    unsigned port = 0;
    const auto [stop, error] = std::from_chars(log.data() + colon + 1, log.data() + end, port);
    if (colon == std::string::npos || colon < log.find(announcement) || error != std::errc {}
        || stop != log.data() + end || port == 0 || port > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

int ServerProcess::Signal(int signal)
{
    ::kill(pid, signal);
    return WaitForExit();
}

int ServerProcess::WaitForExit()
{
    // 1000 polls 10 ms apart give about ten seconds; -1 means still running, or ended by a signal.
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // Reaped, so the destructor will not kill or wait again.
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

} // namespace korvella
