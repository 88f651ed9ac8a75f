// Logins per second with one hashing thread and with one per core, at the standard Argon2id cost; and the
// round-trip time of a keep-alive ("ping" every 10 ms) from a player alone, then while 127.0.0.x addresses
// flood the server with abandoned logins and another program holds the store's write lock under a waiting
// deal. Everything is bounded: fixed counts and a time limit on every read.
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
#include <sqlite3.h>
#include <stdlib.h>
#include <thread>
#include <vector>

namespace
{

using namespace korvella;
using Clock = std::chrono::steady_clock;

constexpr auto kReadLimit = std::chrono::seconds(20);

class BenchServer
{
public:
    explicit BenchServer(std::size_t hashThreads)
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
        config.HashThreads = hashThreads;
        // The logins measured come from one address; the flood's limits are the defaults.
        config.LoginLimits.AttemptsPerAddress = 1000000;
        config.LoginLimits.AttemptsPerAccount = 1000000;
        config.LoginLimits.ChecksPerAddress = 1000;
        config.MaxSessionsPerAddress = 1000;
        server = std::make_unique<Server>(config);
        const PasswordHasher hasher;
        for (const char* name : {"bench", "player", "dealt"})
            server->Accounts().CreateAccount(name, hasher.Hash("pw"), *ParseAmountText("1000.00"));
        loop = std::thread([this] { server->Run(false); });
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
    std::filesystem::path Store() const { return ServerFiles {dir}.Store(); }

private:
    std::filesystem::path dir;
    std::unique_ptr<Server> server;
    std::thread loop;
};

// A blocking line client with a time limit on every read.
class Client
{
public:
    Client(const BenchServer& server, const std::string& source)
        : tls(asio::ssl::context::tls_client)
        , stream(io, tls)
    {
        tls.load_verify_file(server.CaFile());
        stream.set_verify_mode(asio::ssl::verify_peer);
        stream.set_verify_callback(asio::ssl::host_name_verification("localhost"));
        SSL_set_tlsext_host_name(stream.native_handle(), "localhost");
        auto& socket = stream.lowest_layer();
        socket.open(asio::ip::tcp::v4());
        socket.bind(asio::ip::tcp::endpoint(asio::ip::make_address(source), 0));
        socket.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server.Port()));
        socket.set_option(asio::ip::tcp::no_delay(true));
        const timeval limit {static_cast<time_t>(kReadLimit.count()), 0};
        ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        stream.handshake(asio::ssl::stream_base::client);
    }

    void Send(const std::string& line) { asio::write(stream, asio::buffer(line + "\r\n")); }
    std::string Read()
    {
        const std::size_t size = asio::read_until(stream, asio::dynamic_buffer(input), '\n');
        std::string line = input.substr(0, size - 1);
        input.erase(0, size);
        return line;
    }
    std::string Ask(const std::string& line)
    {
        Send(line);
        return Read();
    }
    // Gone without a goodbye, like a flooder that does not wait for its answer.
    void Abandon()
    {
        std::error_code ignored;
        stream.lowest_layer().close(ignored);
    }

private:
    asio::io_context io;
    asio::ssl::context tls;
    asio::ssl::stream<asio::ip::tcp::socket> stream;
    std::string input;
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Logins from 16 connections at once, 8 each, with the hashing pool given as the argument (0: one thread a
// core); the baseline is one thread, the server as it was.
void BM_LoginsPerSecond(benchmark::State& state)
{
    const auto threads = state.range(0) == 0 ? std::max(1u, std::thread::hardware_concurrency())
                                             : static_cast<unsigned>(state.range(0));
    BenchServer server(threads);
    constexpr int kClients = 16;
    constexpr int kEach = 8;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < kClients; ++i)
            clients.push_back(std::make_unique<Client>(server, "127.0.0.1"));
        std::atomic<int> accepted {0};
        const auto start = Clock::now();
        std::vector<std::thread> senders;
        for (auto& client : clients)
            senders.emplace_back([&client, &accepted] {
                for (int i = 0; i < kEach; ++i)
                    client->Send("login=bench:pw");
                for (int i = 0; i < kEach; ++i)
                    accepted += client->Read() == "0:Welcome" ? 1 : 0;
            });
        for (auto& sender : senders)
            sender.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["hash_threads"] = threads;
        state.counters["logins"] = accepted.load();
        state.counters["logins_per_s"] = accepted.load() / seconds;
    }
}

// A player's keep-alive, every 10 ms for 300 round trips. With the argument 1, meanwhile: abandoned logins
// from ten loopback addresses as fast as one thread opens them, and an open write transaction on the store
// under another player's deal for the whole run.
void BM_PingWhileFloodedAndStalled(benchmark::State& state)
{
    const bool hostile = state.range(0) == 1;
    BenchServer server(std::max(1u, std::thread::hardware_concurrency()));
    for (auto _ : state) {
        Client player(server, "127.0.0.1");
        std::atomic<bool> done {false};
        std::thread flood;
        sqlite3* operatorShell = nullptr;
        std::unique_ptr<Client> dealt;
        std::atomic<int> flooded {0};
        if (hostile) {
            dealt = std::make_unique<Client>(server, "127.0.0.1");
            dealt->Ask("login=dealt:pw");
            dealt->Ask("start=bj");
            sqlite3_open(server.Store().c_str(), &operatorShell);
            sqlite3_exec(operatorShell, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            dealt->Send("bets=10:0:0");
            flood = std::thread([&] {
                for (int i = 0; !done; ++i) {
                    try {
                        Client flooder(server, "127.0.0." + std::to_string(10 + i % 10));
                        flooder.Send("login=nobody" + std::to_string(i) + ":x");
                        flooder.Abandon();
                        ++flooded;
                    } catch (const std::exception&) {
                        // Turned away at the door: the flood goes on.
                    }
                }
            });
        }
        std::vector<double> latencies;
        for (int i = 0; i < 300; ++i) {
            const auto sent = Clock::now();
            if (player.Ask("ping") != "pong")
                state.SkipWithError("the keep-alive was not answered");
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            std::this_thread::sleep_until(sent + std::chrono::milliseconds(10));
        }
        done = true;
        if (flood.joinable())
            flood.join();
        if (operatorShell) {
            sqlite3_exec(operatorShell, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(operatorShell);
        }
        state.counters["flood_logins"] = flooded.load();
        state.counters["ping_p50_ms"] = Percentile(latencies, 0.50);
        state.counters["ping_p99_ms"] = Percentile(latencies, 0.99);
        state.counters["ping_max_ms"] = Percentile(latencies, 1.0);
    }
}

} // namespace

BENCHMARK(BM_LoginsPerSecond)
    ->ArgName("hash_threads")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PingWhileFloodedAndStalled)
    ->ArgName("hostile")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
