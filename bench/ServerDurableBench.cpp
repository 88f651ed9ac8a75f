// Durable blackjack commands per second: 1000 TLS sessions, each on its own account, playing rounds of
// "newgame" + "bets=", then "stand" (with "insurance=" under an ace), against korvella-server programs on
// SQLite (group commit) and on one PostgreSQL database with one and with two processes, in one run. Every
// exchange ends with a "ping", whose "pong" comes only after the commands before it are committed; its
// latency is measured from the moment the exchange was due, so a slow server cannot hide its delays.
#include "server/PasswordHasher.h"
#include "server/ServerCli.h"
#include "server/StoreLocation.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <benchmark/benchmark.h>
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
using Clock = std::chrono::steady_clock;

// Eleven setups in one unattended run: even a setup that cannot finish its rounds stops in time, so the
// whole run stays near ten minutes; its rates are taken over the time it ran.
constexpr auto kRunTimeLimit = std::chrono::seconds(75);
// A closed-loop session plays this many rounds.
constexpr int kRounds = 8;
// A paced session deals new rounds for this long, or for kRounds rounds at its pace when that takes longer,
// so every session plays to about the same end and the rate delivered is not diluted by a ragged finish.
constexpr auto kPacedRun = std::chrono::seconds(5);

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
                    accountsStore->CreateAccount("b" + std::to_string(i), hash, 10'000'000'000);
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

struct LoadResult {
    std::vector<double> latenciesMs;
    std::size_t durable = 0;
    std::size_t storeCommands = 0;
    // Every command line sent, the "ping" ending each exchange included.
    std::size_t commands = 0;
    std::size_t refusals = 0;
    std::size_t failures = 0;
    int finishedSessions = 0;
};

// What one exchange sends: the deal, or the decision that ends the round (insured under a dealer's ace).
struct ExchangeText {
    std::string_view Text;
    std::size_t StoreCommands;
    std::size_t Durable;
};
constexpr ExchangeText kDeal {"newgame\r\nbets=10:0:0\r\nping\r\n", 2, 1};
constexpr ExchangeText kStand {"stand\r\nping\r\n", 1, 1};
constexpr ExchangeText kInsureAndStand {"insurance=0:0:0\r\nstand\r\nping\r\n", 2, 2};

// One player: connect, log in, then rounds, each exchange due interval after the one before was due (at
// once after its reply when interval is zero). The client shares the cores with the server, so it takes
// whatever has arrived in one read and looks at each reply line where it lies instead of keeping it.
class Player : public std::enable_shared_from_this<Player>
{
public:
    Player(asio::io_context& io, asio::ssl::context& tls, LoadResult& shared, int everyone,
        std::string account, Clock::duration pace)
        : loop(io)
        , stream(io, tls)
        , timer(io)
        , result(shared)
        , sessions(everyone)
        , name(std::move(account))
        , interval(pace)
    {
    }

    void Start(std::uint16_t port, std::function<void()> whenLoggedIn)
    {
        loggedIn = std::move(whenLoggedIn);
        SSL_set_tlsext_host_name(stream.native_handle(), "localhost");
        stream.set_verify_callback(asio::ssl::host_name_verification("localhost"));
        const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
        stream.lowest_layer().async_connect(
            endpoint, [self = shared_from_this()](const std::error_code& error) {
                if (error)
                    return self->Fail();
                self->stream.lowest_layer().set_option(asio::ip::tcp::no_delay(true));
                self->stream.async_handshake(
                    asio::ssl::stream_base::client, [self](const std::error_code& refused) {
                        if (refused)
                            return self->Fail();
                        self->loginText = "login=" + self->name + ":pw\r\nstart=bj\r\n";
                        self->Send(self->loginText);
                    });
            });
    }

    // Plays rounds from firstDue; in a paced run no round is dealt from dealsUntil on.
    void Go(Clock::time_point firstDue, Clock::time_point dealsUntil)
    {
        if (finished)
            return;
        due = firstDue;
        lastDeal = dealsUntil;
        Next();
    }

private:
    // The deal when no round is open; otherwise the decision that ends it.
    void Next()
    {
        const bool closedLoop = interval == Clock::duration::zero();
        if (!roundOpen && (closedLoop ? roundsLeft-- <= 0 : due >= lastDeal))
            return Finish(false);
        exchange = !roundOpen ? &kDeal : dealerAce ? &kInsureAndStand : &kStand;
        if (due <= Clock::now())
            return Send(exchange->Text);
        timer.expires_at(due);
        timer.async_wait(
            [self = shared_from_this()](const std::error_code&) { self->Send(self->exchange->Text); });
    }

    // Sends the text, then reads until the exchange's "pong" (or, for the login, two lines).
    void Send(std::string_view text)
    {
        asio::async_write(stream, asio::buffer(text.data(), text.size()),
            [self = shared_from_this()](const std::error_code& error, std::size_t) {
                if (error)
                    return self->Fail();
                self->linesSeen = 0;
                self->roundEnded = false;
                self->ReadMore();
            });
    }

    void ReadMore()
    {
        stream.async_read_some(asio::buffer(readBuffer),
            [self = shared_from_this()](const std::error_code& error, std::size_t size) {
                if (error)
                    return self->Fail();
                self->input.append(self->readBuffer.data(), size);
                self->TakeLines();
            });
    }

    void TakeLines()
    {
        std::size_t begin = 0;
        for (auto end = input.find('\n'); end != std::string::npos; end = input.find('\n', begin)) {
            std::string_view line(input.data() + begin, end - begin);
            begin = end + 1;
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            if (Ends(line)) {
                input.erase(0, begin);
                return EndExchange();
            }
        }
        input.erase(0, begin);
        ReadMore();
    }

    // Looks at one reply line; true when it ends the exchange.
    bool Ends(std::string_view line)
    {
        ++linesSeen;
        if (!loggedInYet) {
            loginRefused = loginRefused || (linesSeen == 1 && line != "0:Welcome");
            return linesSeen == 2;
        }
        if (line == "pong")
            return true;
        roundEnded = roundEnded || line == "0:CH=0";
        result.refusals += line.starts_with("1:");
        if (!roundOpen && line.starts_with("0:H"))
            dealerAce = line.find("H0(A") != std::string_view::npos;
        return false;
    }

    void EndExchange()
    {
        if (!loggedInYet) {
            loggedInYet = true;
            if (loginRefused)
                return Fail();
            return std::exchange(loggedIn, nullptr)();
        }
        // Commands count once their reply is here, and from the moment their exchange was due, so a late
        // send shows as latency too.
        result.storeCommands += exchange->StoreCommands;
        result.durable += exchange->Durable;
        result.commands += exchange->StoreCommands + 1;
        const auto now = Clock::now();
        result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(now - due).count());
        due = interval == Clock::duration::zero() ? now : due + interval;
        // A deal that ended at once, or a decision whose refusal leaves nothing open, starts anew.
        roundOpen = !roundOpen && !roundEnded;
        Next();
    }

    void Fail() { Finish(true); }

    void Finish(bool failing)
    {
        if (finished)
            return;
        finished = true;
        result.failures += failing;
        if (loggedIn)
            std::exchange(loggedIn, nullptr)();
        std::error_code ignored;
        stream.lowest_layer().close(ignored);
        if (++result.finishedSessions == sessions)
            loop.stop();
    }

    asio::io_context& loop;
    asio::ssl::stream<asio::ip::tcp::socket> stream;
    asio::steady_timer timer;
    LoadResult& result;
    int sessions;
    std::string name;
    Clock::duration interval;
    Clock::time_point due;
    Clock::time_point lastDeal;
    int roundsLeft = kRounds;
    const ExchangeText* exchange = nullptr;
    bool roundOpen = false;
    bool dealerAce = false;
    bool roundEnded = false;
    std::string loginText;
    bool loggedInYet = false;
    bool loginRefused = false;
    std::size_t linesSeen = 0;
    std::array<char, 4096> readBuffer {};
    std::string input;
    std::function<void()> loggedIn;
    bool finished = false;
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
        asio::io_context io(1);
        asio::ssl::context tls(asio::ssl::context::tls_client);
        tls.load_verify_file(deployment.CaFile());
        tls.set_verify_mode(asio::ssl::verify_peer);
        const auto pace = exchangesPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(sessions / exchangesPerSecond))
                                                 : Clock::duration::zero();
        LoadResult result;
        std::vector<std::shared_ptr<Player>> players;
        int up = 0;
        Clock::time_point start;
        double cpuAtStart = 0;
        double clientCpuAtStart = 0;
        for (int i = 0; i < sessions; ++i) {
            players.push_back(
                std::make_shared<Player>(io, tls, result, sessions, "b" + std::to_string(i), pace));
            players.back()->Start(deployment.Port(i), [&, i] {
                if (++up < sessions)
                    return;
                start = Clock::now();
                const auto dealsUntil = start + std::max<Clock::duration>(kPacedRun, pace * 2 * kRounds);
                cpuAtStart = deployment.ServerCpuSeconds();
                clientCpuAtStart = OwnCpuSeconds();
                for (int k = 0; k < sessions; ++k)
                    players[static_cast<std::size_t>(k)]->Go(start + pace * k / sessions, dealsUntil);
                (void)i;
            });
        }
        asio::steady_timer limit(io);
        limit.expires_after(kRunTimeLimit);
        limit.async_wait([&io](const std::error_code& error) {
            if (!error)
                io.stop();
        });
        // The last player to finish stops the loop, or the time limit does.
        io.run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = deployment.ServerCpuSeconds() - cpuAtStart;
        const double clientCpu = OwnCpuSeconds() - clientCpuAtStart;
        players.clear();

        const auto durable = static_cast<double>(result.durable);
        state.counters["sessions"] = sessions;
        // A paced row shows what it asked for beside what came back: an exchange counts once its "pong"
        // is here, so a server that falls behind delivers less than asked (and its lateness shows in the
        // latencies, which run from when each exchange was due).
        state.counters["asked_per_s"] = exchangesPerSecond;
        state.counters["exchanges_per_s"] = static_cast<double>(result.latenciesMs.size()) / seconds;
        state.counters["durable_per_s"] = durable / seconds;
        state.counters["store_cmds_per_s"] = static_cast<double>(result.storeCommands) / seconds;
        state.counters["p50_ms"] = Percentile(result.latenciesMs, 0.50);
        state.counters["p99_ms"] = Percentile(result.latenciesMs, 0.99);
        state.counters["server_us_per_durable"] = durable > 0 ? cpu * 1e6 / durable : 0;
        // The same CPU over every command line (pings and newgame too), the figure the old server was
        // measured by.
        state.counters["server_us_per_cmd"]
            = result.commands > 0 ? cpu * 1e6 / static_cast<double>(result.commands) : 0;
        state.counters["client_us_per_durable"] = durable > 0 ? clientCpu * 1e6 / durable : 0;
        state.counters["refusals"] = static_cast<double>(result.refusals);
        state.counters["failures"] = static_cast<double>(result.failures);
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
