// Durable blackjack commands per second: 1000 TLS sessions, each on its own account, playing rounds of
// "newgame" + "bets=", then "stand" (with "insurance=" under an ace), against korvella-server programs on
// SQLite (group commit) and on one PostgreSQL database with one and with two processes, in one run. Every
// exchange ends with a "ping", whose "pong" comes only after the commands before it are committed; its
// latency is measured from the moment the exchange was due, so a slow server cannot hide its delays.
#include "bench/DurableLoadClient.h"
#include "server/PasswordHasher.h"
#include "server/ServerCli.h"
#include "server/StoreLocation.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace korvella;

// Eleven setups in one unattended run: even a setup that cannot finish its rounds stops in time, so the
// whole run stays near ten minutes; its rates are taken over the time it ran.
constexpr auto kRunTimeLimit = std::chrono::seconds(75);

// SqliteAlone is the baseline: every command commits on its own, as before group commit.
enum class Setup { Sqlite, PostgresOne, PostgresTwo, SqliteAlone };

// One cluster for the whole run, flushing to disk like a real one.
PostgresCluster& Cluster()
{
    static PostgresCluster cluster(PostgresCluster::Options {true});
    return cluster;
}

// The bench's own CPU: its TLS client shares the machine with the servers.
double OwnCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds
        = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold spaces) start after its closing parenthesis.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i)
        if (i >= 14)
            ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A data folder with one account per session, and the server programs serving it.
class Deployment
{
public:
    // connections: PostgreSQL connections per process, 0 for the server's default.
    Deployment(Setup setup, int accounts, int connections)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvella-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        dir = pattern;
        const bool embedded = setup == Setup::Sqlite || setup == Setup::SqliteAlone;
        const std::string store = embedded ? "sqlite" : Cluster().NewDatabase();
        std::ostringstream out, err;
        std::istringstream in;
        if (ServerCli(out, err, in).Main({"init", "--dir", dir.string(), "--store", store}) != 0)
            throw std::runtime_error(err.str());
        {
            const auto accountsStore = OpenAccountStore(*ParseStoreLocation(store), ServerFiles {dir});
            const std::string hash = PasswordHasher(PasswordHasher::MinimumCost()).Hash("pw");
            // One commit for them all: a thousand durable commits would take longer than the run itself.
            accountsStore->InOneCommit([&] {
                for (int i = 0; i < accounts; ++i)
                    accountsStore->CreateAccount(LoadAccount(i), hash, 10'000'000'000);
            });
        }
        const int processes = setup == Setup::PostgresTwo ? 2 : 1;
        std::vector<std::string> options {"--max-sessions-per-address", "100000",
            "--login-attempts-per-address", "1000000", "--login-attempts-per-account", "1000000",
            "--login-checks-per-address", "100000", "--login-checks", "100000", "--store-batch",
            setup == Setup::SqliteAlone ? "1" : "256"};
        if (connections > 0)
            options.insert(options.end(), {"--store-connections", std::to_string(connections)});
        for (int i = 0; i < processes; ++i) {
            servers.push_back(std::make_unique<ServerProcess>(KORVELLA_SERVER_PROGRAM, dir, 0, options));
            const auto port = servers.back()->ListeningPort();
            if (!port)
                throw std::runtime_error("the server did not start: " + servers.back()->Log());
            ports.push_back(*port);
        }
    }
    ~Deployment()
    {
        servers.clear();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    double ServerCpuSeconds() const
    {
        double sum = 0;
        for (const auto& server : servers)
            sum += ProcessCpuSeconds(server->Pid());
        return sum;
    }
    std::uint16_t Port(int session) const { return ports[static_cast<std::size_t>(session) % ports.size()]; }
    std::string CaFile() const { return (dir / "ca.pem").string(); }

private:
    std::filesystem::path dir;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<std::uint16_t> ports;
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// All sessions log in first; the rounds start when every one is up.
void BM_DurableBlackjack(benchmark::State& state)
{
    const auto setup = static_cast<Setup>(state.range(0));
    const int sessions = static_cast<int>(state.range(1));
    const double exchangesPerSecond = static_cast<double>(state.range(2));
    Deployment deployment(setup, sessions, static_cast<int>(state.range(3)));
    for (auto _ : state) {
        const auto pace = exchangesPerSecond > 0 ? std::chrono::duration_cast<LoadClock::duration>(
                              std::chrono::duration<double>(sessions / exchangesPerSecond))
                                                 : LoadClock::duration::zero();
        DurableLoadClient client(LoadPlan {sessions, pace, deployment.CaFile(),
            [&](int session) { return deployment.Port(session); }, kRunTimeLimit});
        client.LogIn();
        const double cpuAtStart = deployment.ServerCpuSeconds();
        const double clientCpuAtStart = OwnCpuSeconds();
        const auto start = LoadClock::now();
        client.Play();
        const double seconds = std::chrono::duration<double>(LoadClock::now() - start).count();
        const double cpu = deployment.ServerCpuSeconds() - cpuAtStart;
        const double clientCpu = OwnCpuSeconds() - clientCpuAtStart;
        const auto& result = client.Result();

        const auto durable = static_cast<double>(result.Durable);
        state.counters["sessions"] = sessions;
        // A paced row shows what it asked for beside what came back: an exchange counts once its "pong"
        // is here, so a server that falls behind delivers less than asked (and its lateness shows in the
        // latencies, which run from when each exchange was due).
        state.counters["asked_per_s"] = exchangesPerSecond;
        state.counters["exchanges_per_s"] = static_cast<double>(result.LatenciesMs.size()) / seconds;
        state.counters["durable_per_s"] = durable / seconds;
        state.counters["store_cmds_per_s"] = static_cast<double>(result.StoreCommands) / seconds;
        state.counters["p50_ms"] = Percentile(result.LatenciesMs, 0.50);
        state.counters["p99_ms"] = Percentile(result.LatenciesMs, 0.99);
        state.counters["server_us_per_durable"] = durable > 0 ? cpu * 1e6 / durable : 0;
        // The same CPU over every command line (pings and newgame too), the figure the old server was
        // measured by.
        state.counters["server_us_per_cmd"]
            = result.Commands > 0 ? cpu * 1e6 / static_cast<double>(result.Commands) : 0;
        state.counters["client_us_per_durable"] = durable > 0 ? clientCpu * 1e6 / durable : 0;
        state.counters["refusals"] = static_cast<double>(result.Refusals);
        state.counters["failures"] = static_cast<double>(result.Failures);
    }
}

} // namespace

// Arguments: setup (0 SQLite, 1 PostgreSQL one process, 2 PostgreSQL two processes, 3 SQLite with a commit
// per command), sessions, exchanges a second in all (0: every session as fast as its replies come), and
// PostgreSQL connections per process (0: the server's default pool). In the closed loop a thousand sessions
// wait 1000 / rate on average, so latency at a high rate shows only in the paced rows near it. The rows with
// one connection a process show what a second process adds when the first is bound by its connection rather
// than by the machine's cores, which the default pool already fills here.
BENCHMARK(BM_DurableBlackjack)
    ->ArgNames({"setup", "sessions", "rate", "conns"})
    ->Args({3, 1000, 0, 0})
    ->Args({0, 1000, 0, 0})
    ->Args({1, 1000, 0, 0})
    ->Args({2, 1000, 0, 0})
    ->Args({1, 1000, 0, 1})
    ->Args({2, 1000, 0, 1})
    ->Args({0, 1000, 500, 0})
    ->Args({1, 1000, 500, 0})
    ->Args({2, 1000, 500, 0})
    ->Args({0, 1000, 10000, 0})
    ->Args({0, 1000, 20000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
