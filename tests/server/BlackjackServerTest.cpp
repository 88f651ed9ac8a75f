// The server's blackjack over loopback TLS: whole rounds from a stacked shoe, the hole card kept back,
// refusals that leave the account exact, and rounds resumed after a dropped connection and a restart.
#include "games/common/WireAmount.h"
#include "server/BlackjackRecord.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "server/Server.h"
#include "server/StoreLocation.h"
#include "tests/server/OldBlackjackRecord.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <thread>

namespace korvella
{
namespace
{

// Every test runs on the embedded SQLite store and on PostgreSQL.
class BlackjackServerTest : public testing::TestWithParam<StoreLocation::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == StoreLocation::Engine::Postgresql) {
            if (!PostgresCluster::Available())
                GTEST_SKIP() << "PostgreSQL's server tools are not installed";
            location = {StoreLocation::Engine::Postgresql, PostgresCluster::Shared().NewDatabase()};
        }
        CertificateAuthority::CreateLocal(ServerFiles {dir.Path()});
        Launch();
    }

    void TearDown() override
    {
        if (!server)
            return;
        Halt();
        // Every stake and payout went through the ledger: it adds up to the balance.
        const auto store = OpenAccountStore(location, ServerFiles {dir.Path()});
        for (const char* name : {"ann", "cent"}) {
            const auto account = store->FindAccount(name);
            ASSERT_TRUE(account);
            EXPECT_EQ(store->LedgerTotal(account->Id), account->Balance) << name;
        }
    }

    void Launch(const std::vector<std::string>& stackedCards = {}, const std::string& stackedFor = "ann")
    {
        ServerConfig config;
        config.Files = ServerFiles {dir.Path()};
        config.Store = location;
        config.BindAddress = "127.0.0.1";
        config.Port = 0;
        config.DecoyCost = PasswordHasher::MinimumCost();
        config.Log = [](std::string_view message) {
            if (message.find("blackjack") != std::string_view::npos)
                ADD_FAILURE() << "server reported: " << message;
        };
        server = std::make_unique<Server>(config);
        const PasswordHasher hasher(PasswordHasher::MinimumCost());
        for (const auto& [name, balance] :
            std::vector<std::pair<std::string, std::string>> {{"ann", "1000.00"}, {"cent", "0.01"}}) {
            if (!server->Accounts().FindAccount(name))
                server->Accounts().CreateAccount(name, hasher.Hash("pw-" + name), *ParseAmountText(balance));
        }
        if (!stackedCards.empty())
            Stack(stackedFor, stackedCards);
        loop = std::thread([this] { server->Run(false); });
    }

    void Halt()
    {
        if (!server)
            return;
        server->Stop();
        loop.join();
        server.reset();
    }

    // A shoe whose first cards are the given ones, stored before the server serves: the round deals them in
    // the order the round machine asks for cards.
    void Stack(const std::string& name, const std::vector<std::string>& codes)
    {
        std::string shoe = "0:";
        for (const auto& code : codes)
            shoe += code;
        for (std::size_t i = codes.size(); i < static_cast<std::size_t>(kShoeSize); ++i)
            shoe += "21";
        auto record = BlackjackRecord::Load(BlackjackRecord {}.Save());
        ASSERT_TRUE(record);
        const auto stacked = TShoe::Load(shoe);
        ASSERT_TRUE(stacked) << "a stacked card is no card";
        record->Shoe = *stacked;
        const auto account = server->Accounts().FindAccount(name);
        const auto version = server->Accounts().LoadRound(account->Id, "bj").Version;
        ASSERT_EQ(server->Accounts().CommitRound(account->Id, "bj", version, record->Save(), 0, "test"),
            AccountStore::ChangeResult::Applied);
    }

    void Restack(const std::vector<std::string>& codes, const std::string& name = "ann")
    {
        Halt();
        Launch(codes, name);
    }

    std::unique_ptr<TlsTestClient> Player(const std::string& name = "ann")
    {
        std::string error;
        auto client
            = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
        EXPECT_TRUE(client) << error;
        if (client) {
            EXPECT_EQ(client->Ask("login=" + name + ":pw-" + name), "0:Welcome");
            EXPECT_EQ(client->Ask("start=bj"), "0:bj");
        }
        return client;
    }

    // The dealer's turn: "0:CH=0" and then the dealer's line.
    static std::string DealerLine(TlsTestClient& client)
    {
        EXPECT_EQ(client.ReadLine(), "0:CH=0");
        return client.ReadLine().value_or("");
    }

    // Balance agrees with the ledger, and is what the client is told.
    void ExpectBalance(TlsTestClient& client, const std::string& expected)
    {
        EXPECT_EQ(client.Ask("account"), "0:account=" + expected);
    }

    TempDir dir;
    StoreLocation location;
    std::unique_ptr<Server> server;
    std::thread loop;
};

INSTANTIATE_TEST_SUITE_P(Engines, BlackjackServerTest,
    testing::Values(StoreLocation::Engine::Sqlite, StoreLocation::Engine::Postgresql),
    [](const auto& tested) {
        return tested.param == StoreLocation::Engine::Sqlite ? "Sqlite" : "Postgresql";
    });

TEST_P(BlackjackServerTest, PlaysARoundAndPaysTheWin)
{
    // Box 2: T and 9; the dealer shows 9 over a 7 and busts on a king.
    Restack({"T1", "91", "92", "73", "K1"});
    auto client = Player();
    ASSERT_TRUE(client);
    // The hole card stays back.
    EXPECT_EQ(client->Ask("bets=10:0:0"), "0:H2(T192)H0(91)");
    ExpectBalance(*client, "990.00");
    ASSERT_TRUE(client->SendLine("stand"));
    EXPECT_EQ(DealerLine(*client), "0:H0(73K1)");
    ExpectBalance(*client, "1010.00");
    EXPECT_EQ(client->Ask("start=bj"), "0:bj");
    ASSERT_TRUE(client->SendLine("newgame"));
    ExpectBalance(*client, "1010.00");
}

TEST_P(BlackjackServerTest, CommandsSentTogetherAreAnsweredInOrderAsIfSentOneByOne)
{
    // The same round as above, every command of it in one write: the game commands go to the store one
    // right behind the other, a refused one among them changes nothing, and the replies keep their order.
    Restack({"T1", "91", "92", "73", "K1"});
    auto client = Player();
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->SendRaw("newgame\r\nbets=10:0:0\r\nbets=10:0:0\r\naccount\r\nstand\r\nhit\r\n"
                                "ping\r\nnewgame\r\naccount\r\n"));
    EXPECT_EQ(client->ReadLine(), "0:H2(T192)H0(91)");
    EXPECT_EQ(client->ReadLine(), "1:Not allowed now");
    EXPECT_EQ(client->ReadLine(), "0:account=990.00");
    EXPECT_EQ(DealerLine(*client), "0:H0(73K1)");
    EXPECT_EQ(client->ReadLine(), "1:Not allowed now");
    EXPECT_EQ(client->ReadLine(), "pong");
    EXPECT_EQ(client->ReadLine(), "0:account=1010.00");
}

TEST_P(BlackjackServerTest, NaturalAgainstDealerBlackjackPaysTwoAndAHalfAtOnce)
{
    // Box 2: A and K; the dealer shows a king and holds an ace: the hole card travels and the dealer's turn
    // follows without a command.
    Restack({"A1", "K1", "K2", "A2"});
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("bets=5:0:0"), "0:H2(A1K2)H0(K1A2)");
    EXPECT_EQ(DealerLine(*client), "0:H0(A2)");
    ExpectBalance(*client, "1007.50");
}

TEST_P(BlackjackServerTest, InsuranceWaitsForEveryAnswerAndKeepsTheHoleCardBack)
{
    // Boxes 6 and 2 hold T+7 and 9+5; the dealer shows an ace over a 6.
    Restack({"T1", "92", "A1", "73", "54", "64", "K2"});
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("bets=10:0:20"), "0:H6(T173)H2(9254)H0(A1)");
    // While insurance is offered only its answer is taken.
    EXPECT_EQ(client->Ask("hit"), "1:Not allowed now");
    EXPECT_EQ(client->Ask("insurance=1:0:0"), "0:H0()");
    // 30 staked and 10 for insuring box 6's 20.
    ExpectBalance(*client, "960.00");
    EXPECT_EQ(client->Ask("insurance=1:0:0"), "1:Not allowed now");
    ASSERT_TRUE(client->SendLine("stand"));
    EXPECT_EQ(client->Ask("hit"), "0:H2(9254K2)");
    // Box 2 went bust: the dealer turns the 6 and stands on a soft 17; box 6 pushes.
    EXPECT_EQ(DealerLine(*client), "0:H0(64)");
    ExpectBalance(*client, "980.00");
}

TEST_P(BlackjackServerTest, DealerBlackjackUnderAnAcePaysTheInsurance)
{
    Restack({"T1", "92", "A1", "73", "54", "K3"});
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("bets=10:0:20"), "0:H6(T173)H2(9254)H0(A1)");
    EXPECT_EQ(client->Ask("insurance=1:0:1"), "0:H0(K3)");
    EXPECT_EQ(DealerLine(*client), "0:H0(K3)");
    // 1000 - 30 staked - 15 insurance + 30 insurance paid.
    ExpectBalance(*client, "985.00");
}

TEST_P(BlackjackServerTest, SplitAndDoubleStakeAndPayEachHand)
{
    // Box 2 splits two eights against a dealer's 18; the box draws 3 and doubles onto a ten, hand 1 draws 2.
    Restack({"81", "91", "82", "93", "33", "24", "T1"});
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("bets=10:0:0"), "0:H2(8182)H0(91)");
    EXPECT_EQ(client->Ask("split"), "0:H2(33)H1(24)");
    EXPECT_EQ(client->Ask("split"), "1:Not allowed now");
    EXPECT_EQ(client->Ask("double"), "0:H2(8133T1)");
    ExpectBalance(*client, "970.00");
    ASSERT_TRUE(client->SendLine("stand"));
    EXPECT_EQ(DealerLine(*client), "0:H0(93)");
    ExpectBalance(*client, "1010.00");
}

TEST_P(BlackjackServerTest, SurrenderGivesHalfBack)
{
    Restack({"T1", "91", "62", "73"});
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("bets=25:0:0"), "0:H2(T162)H0(91)");
    ASSERT_TRUE(client->SendLine("surrender"));
    // The dealer still plays out its 16 (the rest of the stacked shoe is twos).
    EXPECT_EQ(DealerLine(*client), "0:H0(7321)");
    ExpectBalance(*client, "987.50");
}

TEST_P(BlackjackServerTest, RefusesWhatDoesNotFitAndKeepsTheAccountExact)
{
    Restack({"T1", "92", "93", "94", "54", "64", "74", "84"});
    auto client = Player();
    ASSERT_TRUE(client);
    for (const char* command : {"hit", "double", "split", "stand", "surrender", "insurance=0:0:0"})
        EXPECT_EQ(client->Ask(command), "1:Not allowed now") << command;
    for (const char* command : {"bets=301:0:0", "bets=0:0:0", "bets=10:0", "bets=10:0:0:0", "bets=-1:5:5",
             "bets=1.5:0:0", "bets=a:b:c", "bets=", "bets=10::0", "bets=10:0:0 ", "bets=00010:0:0"})
        EXPECT_EQ(client->Ask(command), "1:Bad value") << command;
    ExpectBalance(*client, "1000.00");

    EXPECT_EQ(client->Ask("bets=300:300:300"), "0:H6(T154)H4(9264)H2(9374)H0(94)");
    ExpectBalance(*client, "100.00");
    EXPECT_EQ(client->Ask("bets=1:0:0"), "1:Not allowed now");
    EXPECT_EQ(client->Ask("newgame"), "1:Not allowed now");
    EXPECT_EQ(client->Ask("double"), "1:Not enough money");
    EXPECT_EQ(client->Ask("split"), "1:Not allowed now");
    ExpectBalance(*client, "100.00");

    auto poor = Player("cent");
    ASSERT_TRUE(poor);
    EXPECT_EQ(poor->Ask("bets=1:0:0"), "1:Not enough money");
    ExpectBalance(*poor, "0.01");
}

TEST_P(BlackjackServerTest, GameCommandsNeedTheirGame)
{
    std::string error;
    auto client
        = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(client) << error;
    EXPECT_EQ(client->Ask("start=bj"), "1:Not logged in");
    EXPECT_EQ(client->Ask("login=ann:pw-ann"), "0:Welcome");
    EXPECT_EQ(client->Ask("bets=10:0:0"), "1:Unknown command");
    EXPECT_EQ(client->Ask("start=nope"), "1:Unknown command");
    EXPECT_EQ(client->Ask("start=bj"), "0:bj");
}

TEST_P(BlackjackServerTest, ResumesARoundAfterADroppedConnectionAndARestart)
{
    Restack({"T1", "91", "52", "73", "24", "K3"});
    const std::string unfinished = "2:BJ DBL=000000 B1=0 B2=10 B3=0 B4=0 B5=0 B6=0 H1() H2(T15224) H3() H4() "
                                   "H5() H6() D(91) CH=2";
    {
        auto client = Player();
        ASSERT_TRUE(client);
        EXPECT_EQ(client->Ask("bets=10:0:0"), "0:H2(T152)H0(91)");
        EXPECT_EQ(client->Ask("hit"), "0:H2(T15224)");
        client->Abandon();
    }
    std::string error;
    auto again
        = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Ask("login=ann:pw-ann"), "0:Welcome");
    EXPECT_EQ(again->Ask("start=bj"), unfinished);
    again->Abandon();

    Halt();
    Launch();
    auto resumed
        = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(resumed) << error;
    EXPECT_EQ(resumed->Ask("login=ann:pw-ann"), "0:Welcome");
    EXPECT_EQ(resumed->Ask("start=bj"), unfinished);
    ASSERT_TRUE(resumed->SendLine("stand"));
    EXPECT_EQ(DealerLine(*resumed), "0:H0(73K3)");
    ExpectBalance(*resumed, "1010.00");
}

TEST_P(BlackjackServerTest, ResumesARoundStoredInTheOlderFormAndDealsOnFromItsShoe)
{
    // Box 2's T1 and 92 against the dealer's 91, stored with its stake by a server before this one.
    const auto account = server->Accounts().FindAccount("ann");
    ASSERT_TRUE(account);
    ASSERT_EQ(server->Accounts().CommitRound(account->Id, "bj",
                  server->Accounts().LoadRound(account->Id, "bj").Version, OldFormRoundInPlay(),
                  -*ParseAmountText("10.00"), "blackjack bet"),
        AccountStore::ChangeResult::Applied);
    std::string error;
    auto client
        = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(client) << error;
    EXPECT_EQ(client->Ask("login=ann:pw-ann"), "0:Welcome");
    EXPECT_EQ(client->Ask("start=bj"),
        "2:BJ DBL=000000 B1=0 B2=10 B3=0 B4=0 B5=0 B6=0 H1() H2(T192) H3() H4() H5() H6() D(91) CH=2");
    ASSERT_TRUE(client->SendLine("stand"));
    EXPECT_EQ(DealerLine(*client), "0:H0(73K1)");
    ExpectBalance(*client, "1010.00");
    // Written back in the current form, the shoe going on where the old one stood: twos.
    EXPECT_EQ(server->Accounts().LoadRound(account->Id, "bj").State.rfind("bj2 ", 0), 0u);
    ASSERT_TRUE(client->SendLine("newgame"));
    EXPECT_EQ(client->Ask("bets=10:0:0"), "0:H2(2121)H0(21)");
}

TEST_P(BlackjackServerTest, TheRichestAccountStillGetsItsWinPaid)
{
    const PasswordHasher hasher(PasswordHasher::MinimumCost());
    server->Accounts().CreateAccount("rich", hasher.Hash("pw-rich"), kMaxBalance);
    Restack({"T1", "91", "92", "73", "K1"}, "rich");
    auto client = Player("rich");
    ASSERT_TRUE(client);
    // Money from outside stops at the ceiling; winnings go past it, so the win is never refused.
    EXPECT_EQ(client->Ask("bets=300:0:0"), "0:H2(T192)H0(91)");
    ASSERT_TRUE(client->SendLine("stand"));
    EXPECT_EQ(DealerLine(*client), "0:H0(73K1)");
    ExpectBalance(*client, "100000000000300.00");
    EXPECT_EQ(client->Ask("start=bj"), "0:bj");
}

TEST_P(BlackjackServerTest, PlayersOnOneStoreAtOnceKeepTheirOrderAndTheSharedAccountItsMoney)
{
    // Four players on accounts of their own and two sessions of "ann", all playing at once, each sending a
    // round's commands in one write. On PostgreSQL their batches commit side by side; still every player
    // of an own account has each deal accepted (its commands ran in order), and the two sessions of "ann"
    // share her rounds: a command the other session overtook is refused, never applied twice.
    const PasswordHasher hasher(PasswordHasher::MinimumCost());
    std::vector<std::string> names {"ann", "ann"};
    for (int i = 0; i < 4; ++i) {
        names.push_back("solo" + std::to_string(i));
        server->Accounts().CreateAccount(
            names.back(), hasher.Hash("pw-" + names.back()), *ParseAmountText("1000.00"));
    }
    constexpr int kRounds = 12;
    std::map<std::string, std::atomic<int>> accepted;
    for (const auto& name : names)
        accepted[name] = 0;
    std::vector<std::thread> players;
    for (const auto& name : names)
        players.emplace_back([this, name, &accepted = accepted[name]] {
            std::string error;
            auto client = TlsTestClient::Connect(
                server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
            ASSERT_TRUE(client) << error;
            ASSERT_EQ(client->Ask("login=" + name + ":pw-" + name), "0:Welcome");
            // The other session of "ann" may have a round on the table already: then it shows that round.
            ASSERT_NE(client->Ask("start=bj").substr(0, 2), "1:") << name;
            for (int round = 0; round < kRounds; ++round) {
                ASSERT_TRUE(client->SendRaw("newgame\r\nbets=10:0:0\r\nping\r\n"));
                std::string deal;
                for (auto line = client->ReadLine(); line && *line != "pong"; line = client->ReadLine())
                    deal += *line;
                if (name != "ann") {
                    ASSERT_TRUE(deal.starts_with("0:H")) << name << " round " << round << ": " << deal;
                }
                if (deal.find("0:H") != std::string::npos)
                    ++accepted;
                const bool underAce = deal.find("H0(A") != std::string::npos;
                ASSERT_TRUE(
                    client->SendRaw(underAce ? "insurance=0:0:0\r\nstand\r\nping\r\n" : "stand\r\nping\r\n"));
                for (auto line = client->ReadLine(); line && *line != "pong"; line = client->ReadLine()) { }
            }
        });
    for (auto& player : players)
        player.join();
    Halt();
    const auto store = OpenAccountStore(location, ServerFiles {dir.Path()});
    // The first two names are both "ann".
    for (std::size_t i = 1; i < names.size(); ++i) {
        const auto account = store->FindAccount(names[i]);
        ASSERT_TRUE(account);
        EXPECT_EQ(store->LedgerTotal(account->Id), account->Balance) << names[i];
        const auto ledger = store->RecentLedger(account->Id, 1000);
        const auto deals = std::count_if(ledger.begin(), ledger.end(),
            [](const LedgerEntry& entry) { return entry.Reason == "blackjack bet"; });
        // Never more deals in the ledger than the sessions were told of (a deal pushed at once, a natural
        // against the dealer's, moves no money and leaves no row): none was applied twice.
        EXPECT_LE(deals, accepted[names[i]].load()) << names[i];
        EXPECT_GT(deals, 0) << names[i];
    }
}

TEST_P(BlackjackServerTest, AStoreHeldByAnotherProgramDelaysOnlyTheCommandsThatNeedIt)
{
    if (GetParam() != StoreLocation::Engine::Sqlite)
        GTEST_SKIP() << "an operator's sqlite3 shell holds only the embedded store";
    Restack({"T1", "91", "92", "73", "K1"});
    auto player = Player();
    auto bystander = Player("cent");
    ASSERT_TRUE(player && bystander);

    // An operator's open write transaction, as sqlite3 on the command line would hold it.
    sqlite3* operatorShell = nullptr;
    ASSERT_EQ(sqlite3_open(ServerFiles {dir.Path()}.Store().c_str(), &operatorShell), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(operatorShell, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(player->SendLine("bets=10:0:0"));
    // The deal waits for the store; another player's keep-alive does not wait for the deal.
    EXPECT_EQ(bystander->Ask("ping"), "pong");
    EXPECT_EQ(bystander->Ask("lastbuild"), "0:1003");
    sqlite3_exec(operatorShell, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(operatorShell);
    // Let go in time, the deal goes through.
    EXPECT_EQ(player->ReadLine(), "0:H2(T192)H0(91)");
    ExpectBalance(*player, "990.00");
}

} // namespace
} // namespace korvella
