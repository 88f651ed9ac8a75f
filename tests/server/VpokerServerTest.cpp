// The server's video poker over loopback TLS: whole hands from stacked decks, wins taken and doubled,
// refusals that leave the account exact, and hands resumed in each of their three forms after a dropped
// connection and after a restart.
#include "games/common/WireAmount.h"
#include "games/machines/vpoker/VpokerProtocol.h"
#include "server/SqliteAccountStore.h"
#include "server/VpokerCommands.h"
#include "tests/games/machines/vpoker/VpokerCards.h"
#include "tests/server/LoopbackGameServerTest.h"

#include <deque>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using testing::Stacked;

// Gives ann 1000.00 and cent 0.07. Each test fills decks before its first bet, and the server
// draws from them in order.
class VpokerServerTest : public LoopbackGameServerTest
{
protected:
    VpokerServerTest()
        : LoopbackGameServerTest({{"ann", "1000.00"}, {"cent", "0.07"}})
    {
    }

    void Configure(ServerConfig& config) override { FailOnLogsAbout(config, "video poker"); }

    // The server deals the stacked decks first and shuffled ones after them.
    void RegisterGame(Server& started) override
    {
        // emplace destroys any services left from an earlier registration before it builds the new
        // one. The lambda pops one deck for each request, so several decks serve one hand that is
        // doubled.
        services.emplace(VpokerServices {started.Accounts(), {}, [this] {
                                             if (decks.empty())
                                                 return Stacked("");
                                             const TVpokerDeck deck = decks.front();
                                             decks.pop_front();
                                             return deck;
                                         }});
        // The dispatcher is given a reference, so services must stay set while the server runs.
        RegisterVpoker(started.Dispatcher(), *services);
    }

    // The resume test passes the reply it expects for an unfinished hand instead of "0:vp". A
    // mismatch is recorded, but the client is still returned.
    std::unique_ptr<TlsTestClient> Player(
        const std::string& name = "ann", const std::string& started = "0:vp")
    {
        auto client = LoggedIn(name);
        if (client) {
            EXPECT_EQ(client->Ask("start=vp"), started);
        }
        return client;
    }

    // In AWinDoubledTwiceIsCreditedOnceOnTake the first deck serves the deal and the draw, and
    // each double takes a fresh deck.
    std::deque<TVpokerDeck> decks;
    std::optional<VpokerServices> services;
};

TEST_F(VpokerServerTest, AHandWithoutAWinKeepsTheStake)
{
    decks = {Stacked("21 73 94 K2 A1 51 62")};
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("bet=0.10"), "0:H(217394K2A1)");
    ExpectBalance(*client, "999.90");
    // The mask marks the fifth card only, so exactly one new card (51) is dealt and the stake
    // stays taken.
    EXPECT_EQ(client->Ask("change=00001"), "0:H(51)");
    ExpectBalance(*client, "999.90");
    EXPECT_EQ(client->Ask("take"), kVpokerOutOfTurn);
    EXPECT_EQ(client->Ask("start=vp"), "0:vp");
}

TEST_F(VpokerServerTest, AWinIsCreditedOnTake)
{
    decks = {Stacked("71 72 73 K4 A1 22 33")};
    auto client = Player();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("bet=3.00"), "0:H(717273K4A1)");
    EXPECT_EQ(client->Ask("change=00011"), "0:H(2233)");
    // Three of a kind: 3 x 3.00, credited only when taken.
    ExpectBalance(*client, "997.00");
    EXPECT_EQ(client->Ask("take"), "0:W=9.00");
    ExpectBalance(*client, "1006.00");
}

// The jacks win 0.50. In hit=3 the shown 71 counts as the first card, so the pick is K3, which
// beats it and makes 1.00. hit=4 then picks A4 over Q1 and makes 2.00. Only take credits it:
// 999.50 + 2.00 = 1001.50.
TEST_F(VpokerServerTest, AWinDoubledTwiceIsCreditedOnceOnTake)
{
    decks = {Stacked("J1 J2 43 64 81 92 T3 24"), Stacked("71 22 K3 44 54"), Stacked("Q1 22 33 A4 53")};
    auto client = Player();
    ASSERT_TRUE(client);
    ASSERT_EQ(client->Ask("bet=0.50"), "0:H(J1J2436481)");
    EXPECT_EQ(client->Ask("change=00111"), "0:H(92T324)");
    EXPECT_EQ(client->Ask("double"), "0:H(71)");
    EXPECT_EQ(client->Ask("hit=3"), "0:H(22K34454)");
    EXPECT_EQ(client->Ask("double"), "0:H(Q1)");
    EXPECT_EQ(client->Ask("hit=4"), "0:H(2233A453)");
    ExpectBalance(*client, "999.50");
    EXPECT_EQ(client->Ask("take"), "0:W=2.00");
    ExpectBalance(*client, "1001.50");
}

TEST_F(VpokerServerTest, ALostDoubleUpEndsTheHand)
{
    decks = {Stacked("A1 A2 43 64 81 92 T3 24"), Stacked("K1 22 33 44 54")};
    auto client = Player();
    ASSERT_TRUE(client);
    ASSERT_EQ(client->Ask("bet=1.00"), "0:H(A1A2436481)");
    ASSERT_EQ(client->Ask("change=00111"), "0:H(92T324)");
    EXPECT_EQ(client->Ask("double"), "0:H(K1)");
    EXPECT_EQ(client->Ask("hit=2"), "0:H(22334454)");
    EXPECT_EQ(client->Ask("take"), kVpokerOutOfTurn);
    EXPECT_EQ(client->Ask("start=vp"), "0:vp");
    ExpectBalance(*client, "999.00");
}

// With no hand open, every play command is out of turn. Malformed or refused bets give the
// bad-value reply, and "double=1" is unknown to the dispatcher. None of them moves the balance.
TEST_F(VpokerServerTest, RefusalsLeaveTheAccountAsItWas)
{
    auto client = Player();
    ASSERT_TRUE(client);
    for (const char* command : {"change=00000", "double", "hit=2", "take"})
        EXPECT_EQ(client->Ask(command), kVpokerOutOfTurn) << command;
    for (const char* command : {"bet=0.07", "bet=", "bet=abc", "bet=-0.10", "bet=300", "bet=0.10;drop"})
        EXPECT_EQ(client->Ask(command), kVpokerBadValue) << command;
    EXPECT_EQ(client->Ask("double=1"), CommandDispatcher::kUnknownReply);
    ExpectBalance(*client, "1000.00");

    ASSERT_TRUE(client->Ask("bet=0.05").starts_with("0:H("));
    // Once a hand is dealt only change is in turn; a mask must have five characters of 0 or 1.
    for (const char* command : {"bet=0.05", "double", "hit=3", "take"})
        EXPECT_EQ(client->Ask(command), kVpokerOutOfTurn) << command;
    for (const char* command : {"change=0000", "change=000000", "change=0a000"})
        EXPECT_EQ(client->Ask(command), kVpokerBadValue) << command;
    ExpectBalance(*client, "999.95");

    // A bet above the balance is refused; one within it is taken.
    auto poor = Player("cent");
    ASSERT_TRUE(poor);
    // 0.10 exceeds cent's 0.07 and is refused whole; 0.05 fits and leaves 0.02.
    EXPECT_EQ(poor->Ask("bet=0.10"), kVpokerNoMoney);
    ExpectBalance(*poor, "0.07");
    EXPECT_TRUE(poor->Ask("bet=0.05").starts_with("0:H("));
    ExpectBalance(*poor, "0.02");
}

TEST_F(VpokerServerTest, EachFormOfAnUnfinishedHandResumesAfterADropAndARestart)
{
    decks = {Stacked("J1 J2 43 64 81 92 T3 24"), Stacked("71 22 K3 44 54")};
    auto client = Player();
    ASSERT_TRUE(client);
    ASSERT_EQ(client->Ask("bet=0.20"), "0:H(J1J2436481)");

    // Each form after the connection vanishes, then after the server is stopped and started again.
    const auto resumes = [this](std::unique_ptr<TlsTestClient>& player, const std::string& line) {
        // A resumed hand must look the same after a dropped connection and after a restart, so its
        // state has to outlive the server's memory.
        player->Abandon();
        player = Player("ann", line);
        ASSERT_TRUE(player);
        Halt();
        Launch();
        player = Player("ann", line);
        ASSERT_TRUE(player);
    };
    // DBL? waits for a double or a take with win W. DBL! waits for a pick beside the shown card.
    // The final take pays 0.40: 1000.00 - 0.20 + 0.40 = 1000.20.
    resumes(client, "2:VP B=0.20 H(J1J2436481)");
    ASSERT_EQ(client->Ask("change=00111"), "0:H(92T324)");
    resumes(client, "2:VP B=0.20 DBL? W=0.20 H(J1J292T324)");
    ASSERT_EQ(client->Ask("double"), "0:H(71)");
    resumes(client, "2:VP B=0.20 DBL! W=0.20 H(71)");
    EXPECT_EQ(client->Ask("hit=3"), "0:H(22K34454)");
    resumes(client, "2:VP B=0.20 DBL? W=0.40 H(7122K34454)");
    EXPECT_EQ(client->Ask("take"), "0:W=0.40");
    ExpectBalance(*client, "1000.20");
}

} // namespace
} // namespace korvella
