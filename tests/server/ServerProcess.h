// korvella-server run as a child process of a test, and a free loopback port for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvella
{

// A loopback port nothing listens on at the moment of asking.
std::uint16_t FreePort();

// The program serving DIR on 127.0.0.1:port; its error output is read until a message appears. Killed (and
// reaped) when destroyed.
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
    // Sends the signal and waits up to ten seconds for the exit; gives the exit status or -1.
    int Signal(int signal);
    // Waits up to ten seconds for the program to end by itself; gives the exit status or -1.
    int WaitForExit();

    const std::string& Log() const { return log; }
    pid_t Pid() const { return pid; }

private:
    pid_t pid = -1;
    int errors = -1;
    std::string log;
};

} // namespace korvella
