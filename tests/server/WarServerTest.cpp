// The server's casino war over loopback TLS: rounds from a stacked shoe, wars that share the dealer's war
// card, exact surrenders, refusals that leave the account exact, and rounds the player leaves behind.
#include "games/common/WireAmount.h"
#include "server/SqliteAccountStore.h"
#include "server/WarRecord.h"
#include "tests/server/LoopbackGameServerTest.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace korvella
{
namespace
{

const std::vector<std::pair<std::string, std::string>> kAccounts {{"ann", "1000.00"}, {"low", "15.00"}};

class WarServerTest : public LoopbackGameServerTest
{
protected:
    WarServerTest()
        : LoopbackGameServerTest(kAccounts)
    {
    }

    void Configure(ServerConfig& config) override { FailOnLogsAbout(config, "war"); }

    // Stores a shoe whose first cards are the given ones while the server is stopped: the dealer's card is
    // drawn first, then one per box; a war burns three before the dealer's war card, then the box's card.
    void Stack(const std::string& name, const std::vector<std::string>& codes)
    {
        Halt();
        std::string shoe = "0:";
        for (const auto& code : codes)
            shoe += code;
        for (std::size_t i = codes.size(); i < static_cast<std::size_t>(kShoeSize); ++i)
            shoe += "21";
        auto record = WarRecord::Load(WarRecord {}.Save());
        ASSERT_TRUE(record);
        const auto stacked = TShoe::Load(shoe);
        ASSERT_TRUE(stacked) << "a stacked card is no card";
        record->Shoe = *stacked;
        {
            SqliteAccountStore store(ServerFiles {dir.Path()}.Store().string());
            const auto account = store.FindAccount(name);
            ASSERT_TRUE(account);
            ASSERT_EQ(store.CommitRound(account->Id, "war", store.LoadRound(account->Id, "war").Version,
                          record->Save(), 0, "test"),
                AccountStore::ChangeResult::Applied);
        }
        Launch();
    }

    std::unique_ptr<TlsTestClient> Player(const std::string& name = "ann")
    {
        auto client = LoggedIn(name);
        // "start=war" has no reply: the next answer belongs to the next command.
        if (client) {
            EXPECT_TRUE(client->SendLine("start=war"));
        }
        return client;
    }

    static std::vector<std::string> Read(TlsTestClient& client, int count)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(client.ReadLine().value_or("<nothing>"));
        return lines;
    }

    static std::vector<std::string> Ask(TlsTestClient& client, const std::string& command, int count)
    {
        EXPECT_TRUE(client.SendLine(command));
        return Read(client, count);
    }

    static void ExpectBalance(TlsTestClient& client, const std::string& expected)
    {
        EXPECT_EQ(client.Ask("account"), "0:account=" + expected);
    }
};

using Lines = std::vector<std::string>;

TEST_F(WarServerTest, DealsAndPaysARoundWithoutAWar)
{
    Stack("ann", {"91", "K1", "51"});
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(Ask(*client, "bet=10:5:0:0:0|2:0:0:0:0", 6),
        (Lines {"0:HND=0", "0:CRD=91", "0:HND=1", "0:CRD=K1", "0:HND=2", "0:CRD=51"}));
    // 17 staked, 20 back for box 1's win.
    ExpectBalance(*client, "1003.00");
    EXPECT_TRUE(client->SendLine("newgame"));
    ExpectBalance(*client, "1003.00");
}

TEST_F(WarServerTest, AWarBurnsThreeCardsAndPaysThreeTimesTheBet)
{
    Stack("ann", {"71", "72", "21", "22", "23", "T1", "J1"});
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(
        Ask(*client, "bet=10:0:0:0:0|5:0:0:0:0", 4), (Lines {"0:HND=0", "0:CRD=71", "0:HND=1", "0:CRD=72"}));
    ExpectBalance(*client, "985.00");
    EXPECT_EQ(Ask(*client, "war", 4), (Lines {"0:HND=0", "0:CRD=T1", "0:HND=1", "0:CRD=J1"}));
    // The tie paid 50, the war 30 on a raise of 10.
    ExpectBalance(*client, "1055.00");
    EXPECT_EQ(client->Ask("war"), "1:Not allowed now");
}

TEST_F(WarServerTest, TwoWarsShareTheDealersWarCard)
{
    Stack("ann", {"81", "82", "83", "31", "32", "33", "T1", "91", "T2"});
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(Ask(*client, "bet=10:0:20:0:0|0:0:0:0:0", 6),
        (Lines {"0:HND=0", "0:CRD=81", "0:HND=1", "0:CRD=82", "0:HND=3", "0:CRD=83"}));
    EXPECT_EQ(Ask(*client, "war", 4), (Lines {"0:HND=0", "0:CRD=T1", "0:HND=1", "0:CRD=91"}));
    // Box 1 lost its war; box 3 ties the same war card, which pays as a win.
    EXPECT_EQ(Ask(*client, "war", 2), (Lines {"0:HND=3", "0:CRD=T2"}));
    ExpectBalance(*client, "1000.00");
}

TEST_F(WarServerTest, SurrenderGivesHalfTheBetToTheCentAndTheTieWinnings)
{
    Stack("ann", {"41", "42", "51", "52"});
    auto client = Player();
    ASSERT_TRUE(client);
    Ask(*client, "bet=7:0:0:0:0|1:0:0:0:0", 4);
    EXPECT_EQ(Ask(*client, "fail", 1), (Lines {"0:FAIL"}));
    // 8 staked, 3.50 and 10 back.
    ExpectBalance(*client, "1005.50");
    EXPECT_EQ(
        Ask(*client, "bet=1:0:0:0:0|0:0:0:0:0", 4), (Lines {"0:HND=0", "0:CRD=51", "0:HND=1", "0:CRD=52"}));
    EXPECT_EQ(Ask(*client, "fail", 1), (Lines {"0:FAIL"}));
    ExpectBalance(*client, "1005.00");
}

TEST_F(WarServerTest, RefusesWhatDoesNotFitAndKeepsTheAccountExact)
{
    Stack("low", {"61", "62"});
    auto client = Player("low");
    ASSERT_TRUE(client);
    for (const char* command : {"war", "fail", "bet=51:0:0:0:0|0:0:0:0:0", "bet=10:0:0:0:0|51:0:0:0:0",
             "bet=0:0:0:0:0|0:0:0:0:0", "bet=0:10:0:0:0|5:0:0:0:0", "bet=10:0:0:0:0", "bet=garbage",
             "bet=16:0:0:0:0|0:0:0:0:0", "bet=10:0:0:0:0|6:0:0:0:0", "bet=1:1:1:1:1|1:1:1:1:1:1"})
        EXPECT_EQ(client->Ask(command).substr(0, 2), "1:") << command;
    ExpectBalance(*client, "15.00");

    Ask(*client, "bet=10:0:0:0:0|0:0:0:0:0", 4);
    for (const char* command : {"bet=1:0:0:0:0|0:0:0:0:0", "newgame"})
        EXPECT_EQ(client->Ask(command), "1:Not allowed now") << command;
    // 5 left cannot raise 10: the war is refused and the round still waits.
    EXPECT_EQ(client->Ask("war"), "1:Not enough money");
    ExpectBalance(*client, "5.00");
    EXPECT_EQ(Ask(*client, "fail", 1), (Lines {"0:FAIL"}));
    ExpectBalance(*client, "10.00");
}

TEST_F(WarServerTest, SettlesARoundThePlayerLeaves)
{
    // Each way of leaving, with box 1 tied (tie bet 2 paid 20) and box 2 won. Each round stakes 18 and
    // gives back 5 + 20 for the surrendered tie and 12 for the win.
    struct Case {
        const char* how;
        const char* balance;
    };
    const Case cases[] = {{"exit", "1019.00"}, {"drop", "1038.00"}, {"start=bj", "1057.00"}};
    for (const Case& c : cases) {
        Stack("ann", {"91", "92", "T1"});
        auto client = Player();
        ASSERT_TRUE(client);
        Ask(*client, "bet=10:6:0:0:0|2:0:0:0:0", 6);
        const std::string how = c.how;
        if (how == "drop") {
            client->Abandon();
            client = Player();
            ASSERT_TRUE(client);
            // The dropped connection is noticed on the server's loop in its own time.
            for (int tries = 0;
                 tries < 100 && client->Ask("account") != std::string("0:account=") + c.balance; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            EXPECT_TRUE(client->SendLine(how));
            if (how == "start=bj") {
                EXPECT_EQ(client->ReadLine(), "0:bj");
            }
        }
        ExpectBalance(*client, c.balance);
        EXPECT_TRUE(client->SendLine("start=war"));
        ExpectBalance(*client, c.balance);
    }
}

TEST_F(WarServerTest, ARoundLeftWhileTheStoreIsHeldIsSettledWithoutHoldingUpOthers)
{
    Stack("ann", {"91", "92", "T1"});
    auto client = Player();
    auto bystander = Player("low");
    ASSERT_TRUE(client && bystander);
    Ask(*client, "bet=10:6:0:0:0|2:0:0:0:0", 6);

    // An operator's open write transaction, as sqlite3 on the command line would hold it.
    sqlite3* operatorShell = nullptr;
    ASSERT_EQ(sqlite3_open(ServerFiles {dir.Path()}.Store().c_str(), &operatorShell), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(operatorShell, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The player drops with box 1's war pending; the server settles the round when it notices.
    client->Abandon();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Settling waits for the store; another player's keep-alive does not wait for it.
    EXPECT_EQ(bystander->Ask("ping"), "pong");
    EXPECT_EQ(bystander->Ask("lastbuild"), "0:1003");
    sqlite3_exec(operatorShell, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(operatorShell);

    // Let go in time, the round is settled (the war surrendered, the tie and box 2 paid) before any later
    // command of the account, without "start=war" (which would settle it too) being sent.
    std::string error;
    client = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(client) << error;
    EXPECT_EQ(client->Ask("login=ann:pw-ann"), "0:Welcome");
    ExpectBalance(*client, "1019.00");
}

TEST_F(WarServerTest, SettlesARoundLeftOpenWhenTheServerWentAway)
{
    // What a killed server leaves in the store: a dealt round waiting for box 1's decision.
    Halt();
    {
        SqliteAccountStore store(ServerFiles {dir.Path()}.Store().string());
        const auto account = store.FindAccount("ann");
        ASSERT_TRUE(account);
        WarRecord record;
        ASSERT_TRUE(record.Round.Deal({{10, 6, 0, 0, 0}, {2, 0, 0, 0, 0}}, {8, 1}, {{{8, 2}, {9, 1}}}));
        ASSERT_EQ(store.CommitRound(account->Id, "war", store.LoadRound(account->Id, "war").Version,
                      record.Save(), -WholeUnits(18), "war bet"),
            AccountStore::ChangeResult::Applied);
    }
    Launch();
    auto client = Player();
    ASSERT_TRUE(client);
    ExpectBalance(*client, "1019.00");
    EXPECT_EQ(client->Ask("fail"), "1:Not allowed now");
}

} // namespace
} // namespace korvella
