// Starting and stopping vsftpd for the tests; loopback only, ports picked from free ones.
#include "VsftpdServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvella::test
{

namespace
{

constexpr const char* kVsftpd = "/usr/sbin/vsftpd";

// Binding to port 0 on loopback lets the kernel choose a free port, which is read back and
// released for vsftpd to take.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A connect that succeeds means something is listening on the port, which is how Start knows the
// server is up.
bool Answers(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// The session processes vsftpd forked (their parent is the listener, or one of its children).
std::vector<pid_t> Descendants(pid_t root)
{
    // A breadth-first walk: found grows while it is scanned, so the children of each child are
    // picked up too, and /proc is read again for each process in the list.
    std::vector<pid_t> found {root};
    for (std::size_t i = 0; i < found.size(); ++i) {
        DIR* proc = opendir("/proc");
        while (dirent* entry = proc ? readdir(proc) : nullptr) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string line;
            std::getline(stat, line);
            // The command name is in parentheses and may contain spaces or parentheses itself, so
            // parsing starts after the last ')', where the state and then the parent pid follow.
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            char state = 0;
            int parent = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == found[i])
                found.push_back(pid);
        }
        if (proc)
            closedir(proc);
    }
    // The root is removed from the list, leaving only the session processes.
    found.erase(found.begin());
    return found;
}

} // namespace

bool TVsftpd::Available()
{
    return access(kVsftpd, X_OK) == 0;
}

// The port is chosen once, in the constructor, so every Start reuses it and Host stays valid
// across restarts.
TVsftpd::TVsftpd(const std::filesystem::path& work, const std::filesystem::path& root, std::uint32_t maxRate)
    : work_(work)
    , root_(root)
    , config_(work / "vsftpd.conf")
    , port_(FreePort())
{
    std::filesystem::create_directories(work_ / "empty");
    // vsftpd needs an empty directory it cannot write to as its secure_chroot_dir.
    std::filesystem::permissions(work_ / "empty", std::filesystem::perms(0555));
    WriteConfig(maxRate);
}

TVsftpd::~TVsftpd()
{
    Stop();
}

void TVsftpd::WriteConfig(std::uint32_t maxRate)
{
    // Passive ports run from this port up to 20 above it; only the first of them was checked to be
    // free.
    const int passive = FreePort();
    std::ofstream config(config_);
    config << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port_
           << "\nbackground=NO\nrun_as_launching_user=YES\nanonymous_enable=YES\nno_anon_password=YES\nanon_"
              "root="
           << root_.string()
           << "\nlocal_enable=NO\nwrite_enable=NO\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
              "pasv_enable=YES\npasv_address=127.0.0.1\npasv_min_port="
           << passive << "\npasv_max_port=" << passive + 20
           << "\nsecure_chroot_dir=" << (work_ / "empty").string()
           << "\nxferlog_enable=NO\nsyslog_enable=NO\nvsftpd_log_file=" << (work_ / "vsftpd.log").string()
           << "\nconnect_from_port_20=NO\nanon_max_rate=" << maxRate << "\n";
}

bool TVsftpd::Start()
{
    Stop();
    pid_ = fork();
    if (pid_ == 0) {
        // The child runs vsftpd in the foreground with this configuration; exit code 127 marks a
        // failed exec.
        execl(kVsftpd, kVsftpd, config_.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Up to 100 tries 50 ms apart, which is the 5 s limit.
    for (int i = 0; i < 100; ++i) { // at most 5 s
        if (Answers(port_))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void TVsftpd::Stop()
{
    if (pid_ <= 0)
        return;
    // Each session is sent SIGCONT and then SIGKILL, including any sessions FreezeSessions
    // stopped.
    for (const pid_t session : Descendants(pid_)) {
        kill(session, SIGCONT);
        kill(session, SIGKILL);
    }
    kill(pid_, SIGKILL);
    // Reaping the listener makes sure the port and the process are gone before Start can run
    // again.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void TVsftpd::FreezeSessions(bool frozen)
{
    // SIGSTOP stops every current session in place and SIGCONT resumes them; the listener itself
    // is never stopped.
    for (const pid_t session : Descendants(pid_))
        kill(session, frozen ? SIGSTOP : SIGCONT);
}

} // namespace korvella::test
