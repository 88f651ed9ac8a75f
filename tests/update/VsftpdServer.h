// A vsftpd started by a test on loopback with its own configuration, serving a folder of its own
// anonymously; stopped (and waited for) when it goes out of scope.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace korvella::test
{

class TVsftpd
{
public:
    // Serves `root` (its "updates" folder holds the packages). `maxRate` bytes per second, 0: no limit.
    TVsftpd(const std::filesystem::path& work, const std::filesystem::path& root, std::uint32_t maxRate = 0);
    ~TVsftpd();
    TVsftpd(const TVsftpd&) = delete;
    TVsftpd& operator=(const TVsftpd&) = delete;

    // Starts the server (again, on the same port); false when it does not answer in time.
    bool Start();
    // Kills the server and every session it runs, as a crash or a cut cable would.
    void Stop();
    // Freezes (true) or thaws (false) every session: a stalled server.
    void FreezeSessions(bool frozen);
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    static bool Available();

private:
    void WriteConfig(std::uint32_t maxRate);
    std::filesystem::path work_;
    std::filesystem::path root_;
    std::filesystem::path config_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace korvella::test
