// Two korvella-server processes on one PostgreSQL database, the same accounts playing blackjack on both,
// while the processes are killed with SIGKILL at random moments and started again: every balance agrees
// with its ledger to the unit, the ledger runs without a gap, the house take read from the ledger equals
// the one read from the balances, every round ends, and rounds cut short resume on the other process.
#include "server/PasswordHasher.h"
#include "server/ServerCli.h"
#include "server/StoreLocation.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <iostream>
#include <libpq-fe.h>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace korvella
{
namespace
{

constexpr int kAccounts = 4;
constexpr int kPlayers = 8;
constexpr int kKills = 21;
constexpr std::int64_t kOpening = 1'000'000'000; // 100,000.00: enough for every deal of the run

// Everything the server says up to the answer of a "ping" sent after the commands; nothing when the
// connection ends first.
std::optional<std::vector<std::string>> Exchange(
    TlsTestClient& client, const std::vector<std::string>& commands)
{
    for (const auto& command : commands)
        if (!client.SendLine(command))
            return std::nullopt;
    if (!client.SendLine("ping"))
        return std::nullopt;
    std::vector<std::string> lines;
    while (const auto line = client.ReadLine()) {
        if (*line == "pong")
            return lines;
        lines.push_back(*line);
    }
    return std::nullopt;
}

bool StartsWith(const std::vector<std::string>& lines, std::string_view prefix)
{
    return !lines.empty() && lines.front().starts_with(prefix);
}

class Processes
{
public:
    Processes(const std::filesystem::path& folder)
        : dir(folder)
    {
        for (std::size_t i = 0; i < running.size(); ++i)
            Start(i);
    }

    // Kills one process without warning and starts it again. The new one takes whatever port is free (a
    // player's connection may hold the old one by then), so players find it by asking Port again.
    void KillAndRestart(std::size_t which)
    {
        {
            const std::lock_guard lock(turn);
            running[which].reset();
        }
        Start(which);
    }

    std::uint16_t Port(std::size_t which) const { return ports[which]; }

private:
    void Start(std::size_t which)
    {
        auto process = std::make_unique<ServerProcess>(KORVELLA_SERVER_PROGRAM, dir, 0,
            std::vector<std::string> {"--login-attempts-per-address", "1000000",
                "--login-attempts-per-account", "1000000", "--login-checks-per-address", "1000"});
        const auto port = process->ListeningPort();
        ASSERT_TRUE(port) << process->Log();
        const std::lock_guard lock(turn);
        running[which] = std::move(process);
        ports[which] = *port;
    }

    std::filesystem::path dir;
    // Read by the players while a restart changes them.
    std::array<std::atomic<std::uint16_t>, 2> ports {};
    std::mutex turn;
    std::array<std::unique_ptr<ServerProcess>, 2> running;
};

// One player: logs in on one process, plays rounds (deal, stand), and when the connection dies goes to the
// other process, where a round it left open must be waiting.
class Player
{
public:
    Player(const Processes& processes, const std::filesystem::path& ca, int account, std::size_t firstProcess)
        : servers(processes)
        , caFile(ca.string())
        , name("p" + std::to_string(account))
        , at(firstProcess)
    {
    }

    void Play(const std::atomic<bool>& stop)
    {
        while (!stop) {
            auto client = Connect();
            if (!client)
                continue;
            bool roundOpen = false;
            while (!stop) {
                const auto start = Exchange(*client, {"start=bj"});
                if (!start)
                    break;
                if (StartsWith(*start, "2:") && leftOpen)
                    ++resumedElsewhere;
                leftOpen = false;
                if (!StartsWith(*start, "0:bj") && !Finish(*client))
                    break;
                const auto deal = Exchange(*client, {"bets=10:0:0"});
                if (!deal)
                    break;
                ++deals;
                roundOpen = StartsWith(*deal, "0:H2(")
                    && std::find(deal->begin(), deal->end(), "0:CH=0") == deal->end();
                if (roundOpen && !Exchange(*client, {"stand"}))
                    break;
                roundOpen = false;
            }
            // The connection died (its process was killed) or we stop; go to the other process.
            leftOpen = roundOpen;
            at = 1 - at;
        }
    }

    // Plays out whatever round is open until "start=bj" answers plainly.
    bool Finish(TlsTestClient& client)
    {
        for (int step = 0; step < 6; ++step) {
            const auto lines = Exchange(client, {"start=bj"});
            if (!lines)
                return false;
            if (StartsWith(*lines, "0:bj"))
                return true;
            if (!Exchange(client, {"insurance=0:0:0", "stand"}))
                return false;
        }
        return false;
    }

    std::unique_ptr<TlsTestClient> Connect()
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            auto client = TlsTestClient::Connect(servers.Port(at), caFile);
            if (client && client->Ask("login=" + name + ":pw") == "0:Welcome")
                return client;
            // Being started again: try the other one.
            at = 1 - at;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << name << " found no server to play on";
        return nullptr;
    }

    int Resumed() const { return resumedElsewhere; }
    int Deals() const { return deals; }

private:
    const Processes& servers;
    std::string caFile;
    std::string name;
    std::size_t at;
    bool leftOpen = false;
    int resumedElsewhere = 0;
    int deals = 0;
};

struct LedgerCheck {
    std::int64_t Balances = 0;
    std::int64_t Openings = 0;
    std::int64_t GameDeltas = 0;
    int Gaps = 0;
};

// Reads every account's ledger in order: each row's balance must be the one before plus its change, and the
// last one the account's balance.
LedgerCheck ReadLedgers(const std::string& address)
{
    const std::unique_ptr<PGconn, void (*)(PGconn*)> db(PQconnectdb(address.c_str()), PQfinish);
    LedgerCheck check;
    const std::unique_ptr<PGresult, void (*)(PGresult*)> rows(
        PQexec(db.get(),
            "SELECT a.id, a.balance, l.delta, l.balance_after, l.reason FROM accounts a "
            "JOIN ledger l ON l.account_id = a.id ORDER BY a.id, l.id"),
        PQclear);
    EXPECT_EQ(PQresultStatus(rows.get()), PGRES_TUPLES_OK) << PQerrorMessage(db.get());
    std::int64_t account = -1, running = 0, balance = 0;
    auto closeAccount = [&] {
        if (account >= 0) {
            check.Gaps += running != balance;
            check.Balances += balance;
        }
    };
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
        const std::int64_t id = std::stoll(PQgetvalue(rows.get(), row, 0));
        if (id != account) {
            closeAccount();
            account = id;
            running = 0;
            balance = std::stoll(PQgetvalue(rows.get(), row, 1));
        }
        const std::int64_t delta = std::stoll(PQgetvalue(rows.get(), row, 2));
        running += delta;
        check.Gaps += running != std::stoll(PQgetvalue(rows.get(), row, 3));
        (std::string_view(PQgetvalue(rows.get(), row, 4)) == "opening" ? check.Openings : check.GameDeltas)
            += delta;
    }
    closeAccount();
    return check;
}

TEST(ServerProcessesTest, TwoProcessesKilledAtRandomKeepEveryAccountExactAndResumeRounds)
{
    if (!PostgresCluster::Available())
        GTEST_SKIP() << "PostgreSQL's server tools are not installed";
    PostgresCluster cluster;
    const std::string address = cluster.NewDatabase();
    TempDir dir;
    {
        std::ostringstream out, err;
        std::istringstream in;
        ASSERT_EQ(ServerCli(out, err, in).Main({"init", "--dir", dir.Path().string(), "--store", address}), 0)
            << err.str();
        const auto store = OpenAccountStore(ParseStoreLocation(address).value(), ServerFiles {dir.Path()});
        const PasswordHasher hasher(PasswordHasher::MinimumCost());
        for (int i = 0; i < kAccounts; ++i)
            store->CreateAccount("p" + std::to_string(i), hasher.Hash("pw"), kOpening);
    }

    Processes processes(dir.Path());
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < kPlayers; ++i)
        // Each account plays on both processes at once: its two players start on different ones.
        players.push_back(
            std::make_unique<Player>(processes, dir.Path() / "ca.pem", i % kAccounts, (i / kAccounts) % 2));
    std::atomic<bool> stop {false};
    std::vector<std::thread> playing;
    for (auto& player : players)
        playing.emplace_back([&player, &stop] { player->Play(stop); });

    std::mt19937 random(std::random_device {}());
    for (int kill = 0; kill < kKills; ++kill) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(50, 300)(random)));
        processes.KillAndRestart(std::uniform_int_distribution(0, 1)(random));
    }
    stop = true;
    for (auto& thread : playing)
        thread.join();

    // Every round left open is played out, on either process.
    for (auto& player : players) {
        auto client = player->Connect();
        ASSERT_TRUE(client);
        EXPECT_TRUE(player->Finish(*client));
    }

    // And once more where it is certain to happen: a round open on one process when it is killed is there
    // to be finished on the other.
    {
        const std::string ca = (dir.Path() / "ca.pem").string();
        auto first = TlsTestClient::Connect(processes.Port(0), ca);
        ASSERT_TRUE(first);
        ASSERT_EQ(first->Ask("login=p0:pw"), "0:Welcome");
        ASSERT_EQ(first->Ask("start=bj"), "0:bj");
        bool open = false;
        std::string lastDeal;
        for (int deal = 0; deal < 20 && !open; ++deal) {
            const auto lines = Exchange(*first, {"bets=10:0:0"});
            ASSERT_TRUE(lines);
            lastDeal = lines->empty() ? "" : lines->front();
            open = StartsWith(*lines, "0:H2(")
                && std::find(lines->begin(), lines->end(), "0:CH=0") == lines->end();
            if (!open) {
                ASSERT_TRUE(Exchange(*first, {"insurance=0:0:0", "stand"}));
            }
        }
        ASSERT_TRUE(open) << lastDeal;
        processes.KillAndRestart(0);
        auto second = TlsTestClient::Connect(processes.Port(1), ca);
        ASSERT_TRUE(second);
        ASSERT_EQ(second->Ask("login=p0:pw"), "0:Welcome");
        EXPECT_EQ(second->Ask("start=bj").substr(0, 5), "2:BJ ");
        EXPECT_TRUE(players.front()->Finish(*second));
    }

    int deals = 0, resumed = 0;
    for (const auto& player : players) {
        deals += player->Deals();
        resumed += player->Resumed();
    }
    const LedgerCheck check = ReadLedgers(address);
    EXPECT_GT(deals, kKills);
    EXPECT_EQ(check.Gaps, 0);
    EXPECT_EQ(check.Openings, kAccounts * kOpening);
    // What the house took, read from the balances and read from the ledger, is the same to the unit.
    EXPECT_EQ(check.Openings - check.Balances, -check.GameDeltas);
    RecordProperty("deals", deals);
    RecordProperty("resumed", resumed);
    // Rounds a player found again itself after a kill (its twin on the other process finishes many more).
    std::cout << deals << " deals, " << resumed << " rounds resumed by the player who left them\n";
}

} // namespace
} // namespace korvella
