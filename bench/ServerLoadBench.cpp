// Load generator for korvella-server: many TLS sessions on loopback sending "account" round trips, with
// the latency of each measured from the moment it was due, so a slow server cannot hide its delays.
#include "games/common/WireAmount.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "server/Server.h"

#include <algorithm>
#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <pthread.h>
#include <stdlib.h>
#include <thread>
#include <time.h>
#include <vector>

namespace
{

using namespace korvella;
using Clock = std::chrono::steady_clock;

// Everything is bounded: a fixed number of commands per session and a hard time limit for the whole run.
constexpr auto kRunTimeLimit = std::chrono::seconds(60);
// Generator threads. One on the two-core machine this runs on: a second would take turns with the server's
// loop on the same cores and add its waits to every latency; raise it where there are cores to spare.
constexpr int kGeneratorThreads = 1;

class BenchServer
{
public:
    BenchServer()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvella-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        dir = pattern;
        CertificateAuthority::CreateLocal(ServerFiles {dir});
        ServerConfig config;
        config.Files.Dir = dir;
        config.BindAddress = "127.0.0.1";
        config.Port = 0;
        config.DecoyCost = PasswordHasher::MinimumCost();
        // Every session logs in to the same account from the same address, all at once.
        config.LoginLimits.AttemptsPerAddress = 1000000;
        config.LoginLimits.AttemptsPerAccount = 1000000;
        config.LoginLimits.ChecksPerAddress = 1000000;
        config.LoginLimits.ChecksInAll = 1000000;
        server = std::make_unique<Server>(config);
        server->Accounts().CreateAccount(
            "bench", PasswordHasher(PasswordHasher::MinimumCost()).Hash("pw"), *ParseAmountText("1000.00"));
        loop = std::thread([this] {
            loopThread = pthread_self();
            pthread_setname_np(loopThread, "server-loop");
            ready = true;
            server->Run(false);
        });
        while (!ready) {
            std::this_thread::yield();
        }
    }

    // CPU time the server's event loop thread has used so far, whatever else the machine is doing.
    double LoopCpuSeconds() const
    {
        clockid_t clock {};
        timespec used {};
        if (pthread_getcpuclockid(loopThread, &clock) != 0 || clock_gettime(clock, &used) != 0)
            return 0;
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
    }
    ~BenchServer()
    {
        server->Stop();
        loop.join();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::uint16_t Port() const { return server->Port(); }
    std::string CaFile() const { return (dir / "ca.pem").string(); }

private:
    std::filesystem::path dir;
    std::unique_ptr<Server> server;
    std::thread loop;
    pthread_t loopThread {};
    std::atomic<bool> ready {false};
};

struct LoadResult {
    std::vector<double> latenciesMs;
    double seconds = 0;
    double serverCpuSeconds = 0;
    std::size_t failures = 0;
    int finishedSessions = 0;
};

// One client session: connect, log in, then "account" round trips, each due interval after the previous
// one was due (or at once after the previous reply when interval is zero).
class LoadSession : public std::enable_shared_from_this<LoadSession>
{
public:
    LoadSession(asio::io_context& io, asio::ssl::context& tls, LoadResult& sharedResult, int rounds,
        Clock::duration roundInterval)
        : stream(io, tls)
        , timer(io)
        , result(sharedResult)
        , roundsLeft(rounds)
        , interval(roundInterval)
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
                    asio::ssl::stream_base::client, [self](const std::error_code& handshakeError) {
                        if (handshakeError)
                            return self->Fail();
                        self->Exchange("login=bench:pw\r\n", [self](const std::string& reply) {
                            if (reply.rfind("0:", 0) != 0)
                                return self->Fail();
                            self->loggedIn();
                        });
                    });
            });
    }

    void Go(Clock::time_point firstDue)
    {
        if (failed)
            return;
        due = firstDue;
        Next();
    }

private:
    void Next()
    {
        if (roundsLeft-- <= 0) {
            ++result.finishedSessions;
            std::error_code ignored;
            stream.lowest_layer().close(ignored);
            return;
        }
        if (due <= Clock::now()) {
            Send();
            return;
        }
        timer.expires_at(due);
        timer.async_wait([self = shared_from_this()](const std::error_code&) { self->Send(); });
    }

    void Send()
    {
        const auto sentDue = due;
        Exchange("account\r\n", [self = shared_from_this(), sentDue](const std::string& reply) {
            if (reply.rfind("0:account=", 0) != 0)
                return self->Fail();
            const auto now = Clock::now();
            self->result.latenciesMs.push_back(
                std::chrono::duration<double, std::milli>(now - sentDue).count());
            self->due = self->interval == Clock::duration::zero() ? now : sentDue + self->interval;
            self->Next();
        });
    }

    void Exchange(const char* line, std::function<void(const std::string&)> then)
    {
        asio::async_write(stream, asio::buffer(line, std::strlen(line)),
            [self = shared_from_this(), then = std::move(then)](
                const std::error_code& error, std::size_t) mutable {
                if (error)
                    return self->Fail();
                asio::async_read_until(self->stream, asio::dynamic_buffer(self->input), '\n',
                    [self, then = std::move(then)](const std::error_code& readError, std::size_t size) {
                        if (readError)
                            return self->Fail();
                        const std::string reply = self->input.substr(0, size - 1);
                        self->input.erase(0, size);
                        then(reply);
                    });
            });
    }

    void Fail()
    {
        if (failed)
            return;
        failed = true;
        ++result.failures;
        ++result.finishedSessions;
        // A session that never got up still counts as settled, so the others are not kept waiting.
        if (loggedIn) {
            auto settled = std::move(loggedIn);
            loggedIn = nullptr;
            settled();
        }
        std::error_code ignored;
        stream.lowest_layer().close(ignored);
    }

    asio::ssl::stream<asio::ip::tcp::socket> stream;
    asio::steady_timer timer;
    LoadResult& result;
    int roundsLeft;
    Clock::duration interval;
    Clock::time_point due;
    std::string input;
    std::function<void()> loggedIn;
    bool failed = false;
};

// All sessions connect and log in first; the round trips start only when every one of them is up, so
// the server holds them all at once while it answers.
// All sessions connect and log in first; the round trips start only when every one of them is up, so
// the server holds them all at once while it answers. The sessions are shared among the generator threads.
LoadResult RunLoad(const BenchServer& server, int sessions, int rounds, double commandsPerSecond)
{
    struct Lane {
        asio::io_context io {1};
        LoadResult result;
        std::vector<std::shared_ptr<LoadSession>> sessions;
        std::vector<int> indexes;
    };
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(server.CaFile());
    tls.set_verify_mode(asio::ssl::verify_peer);
    // Each session asks at its share of the total rate; their starts are spread over one interval.
    const auto interval = commandsPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(sessions / commandsPerSecond))
                                                : Clock::duration::zero();
    const int laneCount = std::min(kGeneratorThreads, sessions);
    std::vector<std::unique_ptr<Lane>> lanes;
    for (int i = 0; i < laneCount; ++i)
        lanes.push_back(std::make_unique<Lane>());

    std::atomic<int> up {0};
    Clock::time_point start;
    double cpuAtStart = 0;
    auto allUp = [&] {
        start = Clock::now();
        cpuAtStart = server.LoopCpuSeconds();
        for (auto& lane : lanes)
            asio::post(lane->io, [&lane = *lane, begin = start, interval, sessions] {
                for (std::size_t k = 0; k < lane.sessions.size(); ++k)
                    lane.sessions[k]->Go(begin + interval * static_cast<long>(lane.indexes[k]) / sessions);
            });
    };
    for (int i = 0; i < sessions; ++i) {
        Lane& lane = *lanes[static_cast<std::size_t>(i % laneCount)];
        lane.result.latenciesMs.reserve(static_cast<std::size_t>(sessions / laneCount + 1) * rounds);
        lane.sessions.push_back(std::make_shared<LoadSession>(lane.io, tls, lane.result, rounds, interval));
        lane.indexes.push_back(i);
        lane.sessions.back()->Start(server.Port(), [&up, &allUp, sessions] {
            if (++up == sessions)
                allUp();
        });
    }

    std::vector<std::thread> threads;
    for (auto& lane : lanes)
        threads.emplace_back([&lane = *lane] {
            asio::steady_timer limit(lane.io);
            limit.expires_after(kRunTimeLimit);
            limit.async_wait([&lane](const std::error_code& error) {
                if (!error)
                    lane.io.stop();
            });
            // Runs until every session of the lane has finished its rounds.
            const int count = static_cast<int>(lane.sessions.size());
            while (lane.result.finishedSessions < count && !lane.io.stopped() && lane.io.run_one() > 0) { }
            limit.cancel();
            lane.sessions.clear();
        });
    for (auto& thread : threads)
        thread.join();

    LoadResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.serverCpuSeconds = server.LoopCpuSeconds() - cpuAtStart;
    for (auto& lane : lanes) {
        result.latenciesMs.insert(
            result.latenciesMs.end(), lane->result.latenciesMs.begin(), lane->result.latenciesMs.end());
        result.failures += lane->result.failures;
    }
    return result;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

void Report(benchmark::State& state, const LoadResult& result, int sessions)
{
    state.counters["sessions"] = sessions;
    state.counters["commands"] = static_cast<double>(result.latenciesMs.size());
    state.counters["failures"] = static_cast<double>(result.failures);
    state.counters["commands_per_s"] = static_cast<double>(result.latenciesMs.size()) / result.seconds;
    state.counters["p50_ms"] = Percentile(result.latenciesMs, 0.50);
    state.counters["p99_ms"] = Percentile(result.latenciesMs, 0.99);
    state.counters["max_ms"] = Percentile(result.latenciesMs, 1.0);
    // The server's own cost per command, and the rate one core would sustain at that cost: figures that hold
    // even when other work on the machine slows the run down.
    const double commands = static_cast<double>(result.latenciesMs.size());
    state.counters["server_us_per_cmd"] = commands > 0 ? result.serverCpuSeconds * 1e6 / commands : 0;
    state.counters["server_core_cmds_per_s"]
        = result.serverCpuSeconds > 0 ? commands / result.serverCpuSeconds : 0;
}

// Baseline: one session asking as fast as it can.
void BM_OneSessionRoundTrips(benchmark::State& state)
{
    BenchServer server;
    for (auto _ : state) {
        const auto result = RunLoad(server, 1, 5000, 0);
        Report(state, result, 1);
    }
}

// Target: 1000 sessions at once, asking at the given total rate (0: each as fast as it can).
void BM_ThousandSessionsAccount(benchmark::State& state)
{
    BenchServer server;
    const int sessions = 1000;
    for (auto _ : state) {
        const auto result = RunLoad(
            server, sessions, static_cast<int>(state.range(1)), static_cast<double>(state.range(0)));
        Report(state, result, sessions);
    }
}

} // namespace

BENCHMARK(BM_OneSessionRoundTrips)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThousandSessionsAccount)
    ->ArgNames({"rate", "rounds"})
    ->Args({5000, 10})
    ->Args({10000, 20})
    ->Args({22000, 40})
    ->Args({0, 30})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
