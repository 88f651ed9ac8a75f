// The server's Caribbean stud over loopback TLS: whole rounds from a stacked deck, the dealer's cards kept
// back until the decision, refusals that leave the account exact, and rounds resumed after a dropped
// connection and a restart.
#include "games/cards/caribbean/CaribbeanProtocol.h"
#include "games/common/CardList.h"
#include "games/common/WireAmount.h"
#include "server/CaribbeanRecord.h"
#include "server/SqliteAccountStore.h"
#include "tests/server/LoopbackGameServerTest.h"

#include <gtest/gtest.h>
#include <set>

namespace korvella
{
namespace
{

class CaribbeanServerTest : public LoopbackGameServerTest
{
protected:
    CaribbeanServerTest()
        : LoopbackGameServerTest({{"ann", "1000.00"}, {"poor", "50.00"}})
    {
    }

    void Configure(ServerConfig& config) override { FailOnLogsAbout(config, "caribbean"); }

    // The next round deals the given cards first (player 1..5, dealer 1..5, then the exchanges' cards),
    // the rest of the deck after them in order.
    void Stack(const std::string& name, const std::string& codes)
    {
        std::vector<TCardValue> order;
        std::set<std::pair<int, int>> used;
        for (std::size_t i = 0; i + 1 < codes.size(); i += 2) {
            const TCardValue card = ParseCaribbeanCard("H(" + codes, 'H', static_cast<int>(i / 2) + 1);
            ASSERT_TRUE(IsFace(card)) << codes.substr(i, 2);
            order.push_back(card);
            used.insert({card.Rank, card.Suit});
        }
        for (const TCardValue card : OrderedDecks(1))
            if (!used.contains({card.Rank, card.Suit}))
                order.push_back(card);
        auto stacked = TShoe::Load("0:" + CardCodes(order), 1);
        ASSERT_TRUE(stacked) << "a stacked card is no card";
        CaribbeanRecord record;
        record.Deck = std::move(*stacked);
        const auto account = server->Accounts().FindAccount(name);
        ASSERT_EQ(server->Accounts().CommitRound(account->Id, "cp",
                      server->Accounts().LoadRound(account->Id, "cp").Version, record.Save(), 0, "test"),
            AccountStore::ChangeResult::Applied);
    }

    std::unique_ptr<TlsTestClient> Player(const std::string& name = "ann") { return LoggedIn(name); }
};

TEST_F(CaribbeanServerTest, CalledWinAgainstAQualifiedDealerPaysByTheHand)
{
    // The player holds kings and fives, the dealer a pair of aces.
    Stack("ann",
        "K1K2525341"
        "A2A3714233");
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("start=cp"), "0:cp");
    EXPECT_EQ(client->Ask("ante=10"), "0:H(K1K2525341) D(A2XXXXXXXX)");
    ExpectBalance(*client, "990.00");
    // Two pairs beat one pair: 4 x 10 + 2 x 10 x 2 back for the 10 + 20 staked.
    EXPECT_EQ(client->Ask("call"), "0:D(A3714233)");
    ExpectBalance(*client, "1050.00");
    EXPECT_EQ(client->Ask("start=cp"), "0:cp");
    EXPECT_EQ(client->Ask("call"), "1:Not allowed now");
}

TEST_F(CaribbeanServerTest, DealerWithoutAceKingPaysTheAnteEvenAndReturnsTheCall)
{
    // Seven high against queen high: the dealer does not qualify.
    Stack("ann",
        "2132415171"
        "Q2J39472T4");
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("start=cp"), "0:cp");
    EXPECT_EQ(client->Ask("ante=25"), "0:H(2132415171) D(Q2XXXXXXXX)");
    EXPECT_EQ(client->Ask("call"), "0:D(J39472T4)");
    // 4 x 25 back for the 25 + 50 staked.
    ExpectBalance(*client, "1025.00");
}

TEST_F(CaribbeanServerTest, FoldLosesTheAnteAndShowsTheDealer)
{
    // Seven high against queen high: the dealer does not qualify.
    Stack("ann",
        "2132415171"
        "Q2J39472T4");
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("start=cp"), "0:cp");
    EXPECT_EQ(client->Ask("ante=25"), "0:H(2132415171) D(Q2XXXXXXXX)");
    EXPECT_EQ(client->Ask("fold"), "0:D(J39472T4)");
    ExpectBalance(*client, "975.00");
}

TEST_F(CaribbeanServerTest, TwoExchangesCostTheAnteTimesTheirCountAndTheirCardsPlay)
{
    // Player 2 3 4 5 K against a pair of nines; the first exchange brings a 6 for the king, the second a
    // 7 and an 8 for the 2 and 3: 4 5 6 7 8, a straight.
    Stack("ann",
        "21324354K1"
        "9293A1Q2J3"
        "62"
        "7383");
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("start=cp"), "0:cp");
    EXPECT_EQ(client->Ask("ante=10"), "0:H(21324354K1) D(92XXXXXXXX)");
    EXPECT_EQ(client->Ask("change=00001"), "0:H(62)");
    ExpectBalance(*client, "980.00");
    EXPECT_EQ(client->Ask("change=11000"), "0:H(7383)");
    // Two cards at the second exchange: 2 x 10 x 2.
    ExpectBalance(*client, "940.00");
    EXPECT_EQ(client->Ask("change=10000"), "1:Not allowed now");
    // The straight beats nines: 40 + 2 x 10 x 4 back for the 20 called.
    EXPECT_EQ(client->Ask("call"), "0:D(93A1Q2J3)");
    ExpectBalance(*client, "1040.00");
}

TEST_F(CaribbeanServerTest, RefusesWhatDoesNotFitAndKeepsTheAccountExact)
{
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("ante=10"), "1:Unknown command");
    EXPECT_EQ(client->Ask("start=cp"), "0:cp");
    for (const char* command : {"change=10000", "call", "fold"})
        EXPECT_EQ(client->Ask(command), "1:Not allowed now") << command;
    for (const char* command : {"ante=301", "ante=0", "ante=", "ante=-5", "ante=1.5", "ante=10 ", "ante=abc"})
        EXPECT_EQ(client->Ask(command), "1:Bad value") << command;
    ExpectBalance(*client, "1000.00");
    ASSERT_TRUE(client->Ask("ante=300").starts_with("0:H("));
    EXPECT_EQ(client->Ask("ante=10"), "1:Not allowed now");
    for (const char* command : {"change=00000", "change=1111", "change=111111", "change=1x000"})
        EXPECT_EQ(client->Ask(command), "1:Bad value") << command;
    ExpectBalance(*client, "700.00");
    // Exchanging one card costs 300 and would leave 400, less than the call's 600.
    EXPECT_EQ(client->Ask("change=10000"), "1:Not enough money");
    ExpectBalance(*client, "700.00");
    EXPECT_TRUE(client->Ask("fold").starts_with("0:D("));

    // 50 holds an ante of 16 and its call, not 17.
    auto poor = Player("poor");
    ASSERT_TRUE(poor);
    EXPECT_EQ(poor->Ask("start=cp"), "0:cp");
    EXPECT_EQ(poor->Ask("ante=17"), "1:Not enough money");
    ExpectBalance(*poor, "50.00");
    EXPECT_TRUE(poor->Ask("ante=16").starts_with("0:H("));
    ExpectBalance(*poor, "34.00");
    EXPECT_EQ(poor->Ask("change=10000"), "1:Not enough money");
}

TEST_F(CaribbeanServerTest, ResumesARoundAfterADroppedConnectionAndARestart)
{
    Stack("ann",
        "21324354K1"
        "9293A1Q2J3"
        "62"
        "7383");
    const std::string unfinished = "2:CP CHG=2 A=10 H(2132435462) D(92XXXXXXXX)";
    {
        auto client = Player();
        ASSERT_TRUE(client);
        EXPECT_EQ(client->Ask("start=cp"), "0:cp");
        EXPECT_EQ(client->Ask("ante=10"), "0:H(21324354K1) D(92XXXXXXXX)");
        EXPECT_EQ(client->Ask("change=00001"), "0:H(62)");
        client->Abandon();
    }
    auto again = Player();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Ask("start=cp"), unfinished);
    again->Abandon();

    Halt();
    Launch();
    auto resumed = Player();
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->Ask("start=cp"), unfinished);
    EXPECT_EQ(resumed->Ask("change=11000"), "0:H(7383)");
    EXPECT_EQ(resumed->Ask("call"), "0:D(93A1Q2J3)");
    ExpectBalance(*resumed, "1040.00");
}

TEST_F(CaribbeanServerTest, DamagedRoundIsRefusedAndReported)
{
    const auto account = server->Accounts().FindAccount("poor");
    ASSERT_EQ(server->Accounts().CommitRound(account->Id, "cp",
                  server->Accounts().LoadRound(account->Id, "cp").Version, "cp1 play=1 chg=9", 0, "test"),
        AccountStore::ChangeResult::Applied);
    Halt();
    std::vector<std::string> reports;
    ServerConfig config;
    config.Files = ServerFiles {dir.Path()};
    config.BindAddress = "127.0.0.1";
    config.Port = 0;
    config.DecoyCost = PasswordHasher::MinimumCost();
    config.Log = [&reports](std::string_view message) { reports.emplace_back(message); };
    server = std::make_unique<Server>(config);
    loop = std::thread([this] { server->Run(false); });
    auto poor = Player("poor");
    ASSERT_TRUE(poor);
    EXPECT_EQ(poor->Ask("start=cp"), "1:The round cannot be read");
    EXPECT_EQ(poor->Ask("ante=5"), "1:The round cannot be read");
    ExpectBalance(*poor, "50.00");
    poor->Abandon();
    Halt();
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
        [](const std::string& report) { return report.find("caribbean round") != std::string::npos; }));
}

} // namespace
} // namespace korvella
