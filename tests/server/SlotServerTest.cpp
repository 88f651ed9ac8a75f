// The server's slot machine over loopback TLS: spins settled from stacked reels, refusals that leave the
// account exact, and a spin booked although its client vanished.
#include "games/machines/slot/SlotProtocol.h"
#include "server/SealedRoundStore.h"
#include "server/Server.h"
#include "server/SlotCommands.h"
#include "server/SqliteAccountStore.h"
#include "tests/server/LoopbackGameServerTest.h"
#include "tests/server/TlsTestClient.h"

#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace korvella
{
namespace
{

// Stops whose centre line shows 1-1-1, and stops whose centre line shows 2-2-2.
constexpr TSlotStops kThreeOnes {13, 11, 15};
constexpr TSlotStops kThreeTwos {5, 15, 5};

class SlotServerTest : public LoopbackGameServerTest
{
protected:
    SlotServerTest()
        : LoopbackGameServerTest({{"ann", "1000.00"}, {"cent", "0.45"}})
    {
    }

    void RegisterGame(Server& running) override
    {
        // The reels stop where the test says, then draw for real.
        stacked = std::make_unique<SlotServices>(running.Accounts());
        stacked->Draw = [this] {
            const std::lock_guard lock(stopsGuard);
            if (stops.empty())
                return DrawSlotStops(stacked->Weights);
            const TSlotStops next = stops.front();
            stops.pop_front();
            return next;
        };
        RegisterSlot(running.Dispatcher(), *stacked);
    }

    std::unique_ptr<TlsTestClient> Player(const std::string& name = "ann")
    {
        auto client = LoggedIn(name);
        if (client) {
            EXPECT_EQ(client->Ask(SlotStartCommand()), "slot=start");
        }
        return client;
    }

    // The four lines of an accepted spin.
    static std::vector<std::string> Spin(TlsTestClient& client, const std::string& command)
    {
        std::vector<std::string> lines {client.Ask(command)};
        if (IsSlotRefusal(lines.front()))
            return lines;
        for (int line = 1; line < kSlotSpinReplyLines; ++line)
            lines.push_back(client.ReadLine().value_or(""));
        return lines;
    }

    void Stack(std::initializer_list<TSlotStops> next)
    {
        const std::lock_guard lock(stopsGuard);
        stops.insert(stops.end(), next);
    }

    std::mutex stopsGuard;
    std::deque<TSlotStops> stops;
    std::unique_ptr<SlotServices> stacked;
};

TEST_F(SlotServerTest, SpinReportsTheStopsAndPaysTheWinWithTheStake)
{
    auto client = Player();
    ASSERT_TRUE(client);
    // 1-1-1 on the centre line: 1060 coins of 0.10 for a stake of 0.10.
    Stack({kThreeOnes});
    EXPECT_EQ(Spin(*client, "bet=10:1"),
        (std::vector<std::string> {"slot_bar1=13", "slot_bar2=11", "slot_bar3=15", "0:W=106.00"}));
    ExpectBalance(*client, "1105.90");
    // 2-2-2 on the centre line with five lines of 1.00: 500 coins for 5.00.
    Stack({kThreeTwos});
    EXPECT_EQ(Spin(*client, "bet=100:5").back(), "0:W=500.00");
    ExpectBalance(*client, "1600.90");
    // A spin that pays nothing still takes its stake.
    Stack({{2, 2, 2}});
    EXPECT_EQ(Spin(*client, "bet=50:3"),
        (std::vector<std::string> {
            "slot_bar1=2", "slot_bar2=2", "slot_bar3=2", SlotWinLine(WinCoins({2, 2, 2}, 3) * 5000)}));
    EXPECT_EQ(client->Ask(SlotStopCommand()), "slot=stop");
    EXPECT_EQ(client->Ask("ping"), "pong");
}

TEST_F(SlotServerTest, RefusalsLeaveTheAccountAsItWas)
{
    auto client = Player("cent");
    ASSERT_TRUE(client);
    for (const char* line : {"bet=", "bet=10", "bet=10:0", "bet=10:6", "bet=15:1", "bet=0:1", "bet=10:3:1",
             "bet=-10:1", "bet=10:1.5", "bet=x:y", "bet=1000000:1", "bet=10 :1"})
        EXPECT_EQ(Spin(*client, line), (std::vector<std::string> {std::string(kSlotBadBet)})) << line;
    // 0.45 pays five lines of 0.05 but not one line of 0.50, even one that would win.
    Stack({kThreeOnes});
    EXPECT_EQ(Spin(*client, "bet=50:1"), (std::vector<std::string> {std::string(kSlotNoMoney)}));
    ExpectBalance(*client, "0.45");
    EXPECT_EQ(client->Ask("stop=roulette"), kSlotBadBet);
    Stack({kThreeOnes});
    EXPECT_EQ(Spin(*client, "bet=5:5").back(), "0:W=53.00");
    ExpectBalance(*client, "53.20");
}

TEST_F(SlotServerTest, SpinsNeedALoginAndTheSlot)
{
    std::string error;
    auto stranger
        = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(stranger) << error;
    EXPECT_EQ(stranger->Ask("start=slot"), CommandDispatcher::kNotLoggedInReply);
    EXPECT_EQ(stranger->Ask("bet=10:1"), CommandDispatcher::kUnknownReply);

    std::unique_ptr<TlsTestClient> client
        = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(client) << error;
    EXPECT_EQ(client->Ask("login=ann:pw-ann"), "0:Welcome");
    // At the video poker machine "bet=" is video poker's.
    EXPECT_EQ(client->Ask("start=vp"), "0:vp");
    EXPECT_EQ(client->Ask("bet=10:1"), "1:Bad value");
    ExpectBalance(*client, "1000.00");
}

TEST_F(SlotServerTest, SpinIsBookedWhenItsClientVanishes)
{
    {
        auto client = Player();
        ASSERT_TRUE(client);
        Stack({kThreeTwos});
        ASSERT_TRUE(client->SendLine("bet=20:2"));
        client->Abandon();
    }
    // The spin is settled whether or not the reply arrived; a new connection sees it.
    auto client = Player();
    ASSERT_TRUE(client);
    for (int attempt = 0; attempt < 200 && client->Ask("account") != "0:account=1099.60"; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ExpectBalance(*client, "1099.60");
    Halt();
    const ServerFiles files {dir.Path()};
    SqliteAccountStore plain(files.Store().string());
    SealedRoundStore store(plain, SealedRoundStore::LoadOrCreateKey(files.RoundKey()));
    const auto spin = store.LoadRound(store.FindAccount("ann")->Id, kSlotGame);
    EXPECT_EQ(spin.State, "stops=5,15,5 coin=20 lines=2 stake=0.40 win=100.00");
}

} // namespace
} // namespace korvella
