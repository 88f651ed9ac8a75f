// korvella-server run as a child process of a test, and a free loopback port for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvella
{

// A loopback port nothing listens on at the moment of asking. Another program may take it before it is
// used: a server that need not keep one port is better started on port 0 (see ListeningPort).
std::uint16_t FreePort();

// The program serving DIR on 127.0.0.1:port (0: a free port the system picks); its error output is read
// until a message appears. Killed (and reaped) when destroyed.
class ServerProcess
{
public:
    ServerProcess(const std::string& program, const std::filesystem::path& dir, std::uint16_t port,
        const std::vector<std::string>& extraArguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Reads the server's messages until text appears or ten seconds pass.
    bool WaitForMessage(const std::string& text);
    // Reads the server's messages until it names the port it listens on, or ten seconds pass.
    std::optional<std::uint16_t> ListeningPort();
    // Sends the signal and waits up to ten seconds for the exit; gives the exit status or -1.
    int Signal(int signal);
    // Waits up to ten seconds for the program to end by itself; gives the exit status or -1.
    int WaitForExit();

    const std::string& Log() const { return log; }
    pid_t Pid() const { return pid; }

private:
    // Reads the server's messages until done() holds or ten seconds pass.
    bool ReadUntil(const std::function<bool()>& done);

    pid_t pid = -1;
    int errors = -1;
    std::string log;
};

} // namespace korvella
