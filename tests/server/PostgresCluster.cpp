// initdb, pg_ctl start and stop on a private folder; databases made through libpq.
#include "tests/server/PostgresCluster.h"

#include <fcntl.h>
#include <fstream>
#include <libpq-fe.h>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvella
{

namespace
{

// Where Debian puts the server's tools; a build elsewhere may name its own.
#ifndef KORVELLA_POSTGRES_BIN
#define KORVELLA_POSTGRES_BIN "/usr/lib/postgresql/15/bin"
#endif
// KORVELLA_POSTGRES_BIN, defined at build time, replaces this folder.
constexpr const char* kBin = KORVELLA_POSTGRES_BIN;
constexpr const char* kUser = "korvella";
// Seconds pg_ctl may wait for the server to start or stop.
constexpr const char* kWaitSeconds = "60";

// The cluster's data lives in a subfolder, so the folder's root is left for the socket and the two
// log files.
std::filesystem::path Data(const std::filesystem::path& folder)
{
    return folder / "data";
}

const passwd* PostgresUser()
{
    // Only a root process looks up the postgres user. nullptr means the tools run as the current
    // user, or that a root process has no such user.
    return ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
}

} // namespace

bool PostgresCluster::Available()
{
    // Root without a postgres user counts as unavailable, because Tool would have no user to
    // switch to.
    return ::access((std::string(kBin) + "/initdb").c_str(), X_OK) == 0
        && ::access((std::string(kBin) + "/pg_ctl").c_str(), X_OK) == 0
        && (::geteuid() != 0 || PostgresUser() != nullptr);
}

PostgresCluster& PostgresCluster::Shared()
{
    // A function-local static is built on first call and destroyed at exit, which stops the server
    // and deletes the folder. If the constructor throws, the next call tries again.
    static PostgresCluster cluster;
    return cluster;
}

PostgresCluster::PostgresCluster(Options options)
{
    if (!Available())
        throw std::runtime_error(std::string("PostgreSQL's initdb and pg_ctl are not in ") + kBin);
    // mkdtemp replaces the XXXXXX in place, so `pattern` then holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvella-pg.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    folder = pattern;
    // The folder is handed to the postgres user so that the server run by that user can create its
    // data and socket there.
    if (const passwd* user = PostgresUser())
        if (::chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0)
            throw std::runtime_error("cannot hand " + folder.string() + " to the postgres user");

    // trust authentication with superuser kUser lets Address connect with no password; --no-sync
    // skips initdb's disk flushes.
    if (Tool("initdb",
            {"-D", Data(folder).string(), "-U", kUser, "-A", "trust", "--no-sync", "-E", "UTF8",
                "--no-locale"})
        != 0)
        throw std::runtime_error("initdb failed:\n" + LogText());
    {
        // Only a socket in our own folder: nothing reachable from the network, no clash with a system
        // cluster or another test's.
        std::ofstream config(Data(folder) / "postgresql.conf", std::ios::app);
        // Appended lines come last in the file, so they win over initdb's defaults. fsync and
        // full_page_writes are turned off unless options.Flush is set.
        config << "listen_addresses = ''\nunix_socket_directories = '" << folder.string() << "'\n"
               << "max_connections = 40\nshared_buffers = 32MB\n"
               << (options.Flush ? "" : "fsync = off\nfull_page_writes = off\n");
    }
    // -w -t makes pg_ctl wait at most kWaitSeconds for the server to accept connections.
    if (Tool("pg_ctl",
            {"-D", Data(folder).string(), "-l", (folder / "server.log").string(), "-w", "-t", kWaitSeconds,
                "start"})
        != 0)
        throw std::runtime_error("the PostgreSQL server did not start:\n" + LogText());
    // Set only after a successful start, so the destructor stops only a server that was started.
    running = true;
}

PostgresCluster::~PostgresCluster()
{
    // Immediate mode stops without waiting for open connections; errors from removing the folder
    // are ignored.
    if (running)
        Tool("pg_ctl", {"-D", Data(folder).string(), "-m", "immediate", "-w", "-t", kWaitSeconds, "stop"});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

int PostgresCluster::Tool(const std::string& name, const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command;
    // Under root, runuser runs the tool as postgres.
    if (PostgresUser())
        command = {"runuser", "-u", "postgres", "--"};
    command.push_back(std::string(kBin) + "/" + name);
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string logFile = (folder / "tools.log").string();
    const pid_t child = ::fork();
    if (child == 0) {
        // Every tool run appends to the same tools.log; if it cannot be opened, the output goes to
        // the inherited streams.
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (auto& part : command)
            argv.push_back(part.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // The result is -1 when fork or waitpid fails or the tool died by a signal; otherwise it is
    // the exit status, which is 127 when exec failed.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PostgresCluster::LogText() const
{
    std::ostringstream text;
    for (const char* file : {"tools.log", "server.log"})
        text << std::ifstream(folder / file).rdbuf();
    return text.str();
}

std::string PostgresCluster::Address(const std::string& database) const
{
    return "postgresql:///" + database + "?host=" + folder.string() + "&user=" + kUser;
}

std::string PostgresCluster::NewDatabase()
{
    // Names count up as test1, test2 and so on. The counter rises before the attempt, so a failed
    // create still uses up its number.
    const std::string name = "test" + std::to_string(++databases);
    // Connects to the "postgres" database that initdb creates. The deleters close the connection
    // and free the result on every path, throws included.
    const std::unique_ptr<PGconn, void (*)(PGconn*)> admin(
        PQconnectdb(Address("postgres").c_str()), PQfinish);
    if (PQstatus(admin.get()) != CONNECTION_OK)
        throw std::runtime_error(
            std::string("cannot reach the test cluster: ") + PQerrorMessage(admin.get()));
    const std::unique_ptr<PGresult, void (*)(PGresult*)> created(
        PQexec(admin.get(), ("CREATE DATABASE " + name).c_str()), PQclear);
    if (PQresultStatus(created.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(
            std::string("cannot create a test database: ") + PQerrorMessage(admin.get()));
    return Address(name);
}

} // namespace korvella
