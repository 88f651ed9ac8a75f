// Two servers on one store, the same account playing on both at once: every command applies on one of them
// only, so no stake is taken twice for one deal and no round is paid twice.
#include "games/common/WireAmount.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "server/Server.h"
#include "server/SqliteAccountStore.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace korvella
{
namespace
{

struct RunningServer {
    explicit RunningServer(const ServerFiles& files)
    {
        ServerConfig config;
        config.Files = files;
        config.BindAddress = "127.0.0.1";
        config.Port = 0;
        config.DecoyCost = PasswordHasher::MinimumCost();
        server = std::make_unique<Server>(config);
        loop = std::thread([this] { server->Run(false); });
    }
    ~RunningServer()
    {
        server->Stop();
        loop.join();
    }
    std::unique_ptr<Server> server;
    std::thread loop;
};

// Everything the server says up to the answer of a "ping" sent after the commands.
std::vector<std::string> Exchange(TlsTestClient& client, const std::vector<std::string>& commands)
{
    for (const auto& command : commands)
        client.SendLine(command);
    client.SendLine("ping");
    std::vector<std::string> lines;
    while (const auto line = client.ReadLine()) {
        if (*line == "pong")
            return lines;
        lines.push_back(*line);
    }
    ADD_FAILURE() << "no answer to ping";
    return lines;
}

std::int64_t LedgerRows(const std::filesystem::path& store, const std::string& reason)
{
    sqlite3* database = nullptr;
    sqlite3_open_v2(store.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(database, "SELECT COUNT(*) FROM ledger WHERE reason = ?", -1, &query, nullptr);
    sqlite3_bind_text(query, 1, reason.c_str(), -1, SQLITE_TRANSIENT);
    const std::int64_t rows = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
    sqlite3_finalize(query);
    sqlite3_close(database);
    return rows;
}

TEST(SharedStoreTest, TheSameDealIsAcceptedByOneServerOnly)
{
    TempDir dir;
    const ServerFiles files {dir.Path()};
    CertificateAuthority::CreateLocal(files);
    {
        SqliteAccountStore store(files.Store().string());
        store.CreateAccount(
            "ann", PasswordHasher(PasswordHasher::MinimumCost()).Hash("pw"), *ParseAmountText("1000.00"));
    }
    RunningServer east(files);
    RunningServer west(files);
    std::vector<std::unique_ptr<TlsTestClient>> players;
    for (const RunningServer* at : {&east, &west}) {
        auto client = TlsTestClient::Connect(at->server->Port(), files.CaCertificate().string());
        ASSERT_TRUE(client);
        ASSERT_EQ(client->Ask("login=ann:pw"), "0:Welcome");
        ASSERT_EQ(client->Ask("start=bj"), "0:bj");
        players.push_back(std::move(client));
    }

    constexpr int kTries = 20;
    int deals = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        SCOPED_TRACE(attempt);
        // Both send the deal before either reads, so the two servers work on it at the same time.
        for (auto& player : players)
            player->SendLine("bets=1:0:0");
        int accepted = 0;
        bool settledAtOnce = false;
        TlsTestClient* winner = nullptr;
        for (auto& player : players) {
            const auto lines = Exchange(*player, {});
            ASSERT_FALSE(lines.empty());
            if (lines.front().rfind("0:H2(", 0) == 0) {
                ++accepted;
                winner = player.get();
                settledAtOnce
                    = settledAtOnce || std::find(lines.begin(), lines.end(), "0:CH=0") != lines.end();
            } else {
                EXPECT_EQ(lines.front(), "1:Not allowed now");
            }
        }
        // A second deal is accepted only as a new round after the first one ended with the deal itself (a
        // natural); never two deals over one open round.
        ASSERT_TRUE(accepted == 1 || (accepted == 2 && settledAtOnce)) << accepted;
        deals += accepted;
        // Play the round out on the server that dealt it.
        for (int step = 0; step < 4 && winner->Ask("start=bj") != "0:bj"; ++step)
            Exchange(*winner, {"insurance=0:0:0", "stand"});
        ASSERT_EQ(winner->Ask("start=bj"), "0:bj");
    }

    SqliteAccountStore store(files.Store().string());
    const auto ann = store.FindAccount("ann");
    EXPECT_EQ(LedgerRows(files.Store(), "blackjack bet"), deals);
    EXPECT_EQ(store.LedgerTotal(ann->Id), ann->Balance);
}

} // namespace
} // namespace korvella
