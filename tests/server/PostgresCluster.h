// A throwaway PostgreSQL cluster for tests and benchmarks: initdb in a temporary folder, the server
// listening only on a Unix socket in that folder (no TCP, no system service), stopped and removed at the end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvella
{

class PostgresCluster
{
public:
    struct Options {
        // Tests trade the database's own disk flushes for speed; benchmarks keep them.
        bool Flush = false;
    };

    // Starts the cluster; throws std::runtime_error with the reason (tools missing, initdb or the start
    // failing, with the server's log). Every wait is bounded.
    explicit PostgresCluster(Options options);
    PostgresCluster()
        : PostgresCluster(Options {})
    {
    }
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Whether initdb and pg_ctl are there at all; tests skip with a message when not.
    static bool Available();
    // One cluster for the whole test program, started on first use.
    static PostgresCluster& Shared();

    // A new, empty database of the cluster, as the address the server's store setting takes.
    std::string NewDatabase();
    // The address of a database by name.
    std::string Address(const std::string& database) const;

private:
    // Runs a PostgreSQL tool with its output appended to the cluster's log; as the postgres user when the
    // test runs as root (the server refuses to run as root). Gives the exit status.
    int Tool(const std::string& name, const std::vector<std::string>& arguments) const;
    std::string LogText() const;

    std::filesystem::path folder;
    int databases = 0;
    bool running = false;
};

} // namespace korvella
