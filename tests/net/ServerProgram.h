// The real korvella-server as a child process on loopback, with its own data folder.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvella::testing
{

class ServerProgram
{
public:
    // Runs `init` in a fresh temporary folder; the server itself starts with Start().
    explicit ServerProgram(std::string program);
    ~ServerProgram(); // kills a running server and removes the folder
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;

    // Runs one subcommand to its end; true when it exited with status 0.
    bool RunCommand(const std::vector<std::string>& args);
    bool AddAccount(const std::string& name, const std::string& password, const std::string& balance);
    // Starts `run` on a free loopback port and waits until the server says it listens; with webSite, also
    // the casino's web site on another free port.
    bool Start(bool webSite = false);
    // SIGTERM, then waits for the exit; true when it exited with status 0.
    bool Stop();
    // SIGKILL, as a crash would end it, then waits; true when the signal went out.
    bool Kill();

    std::uint16_t Port() const { return port_; }
    std::uint16_t WebPort() const { return webPort_; }
    std::string CaFile() const { return folder_ + "/ca.pem"; }
    const std::string& Output() const { return output_; }
    // Everything the running server has written so far (Output reads only until it listens).
    const std::string& ReadOutput();

private:
    pid_t Spawn(const std::vector<std::string>& args, int errorPipe);

    std::string program_;
    std::string folder_;
    std::uint16_t port_ = 0;
    std::uint16_t webPort_ = 0;
    pid_t running_ = -1;
    int errors_ = -1;
    std::string output_;
};

} // namespace korvella::testing
