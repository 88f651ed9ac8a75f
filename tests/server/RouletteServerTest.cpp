// The server's roulette over loopback TLS: spins settled from a stacked wheel, refusals that leave the
// account exact, and a spin booked although its client vanished.
#include "games/machines/roulette/RouletteProtocol.h"
#include "server/RouletteCommands.h"
#include "server/SealedRoundStore.h"
#include "server/Server.h"
#include "server/SqliteAccountStore.h"
#include "tests/server/LoopbackGameServerTest.h"
#include "tests/server/TlsTestClient.h"

#include <array>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace korvella
{
namespace
{

class RouletteServerTest : public LoopbackGameServerTest
{
protected:
    RouletteServerTest()
        : LoopbackGameServerTest({{"ann", "1000.00"}, {"cent", "9.99"}})
    {
    }

    void RegisterGame(Server& running) override
    {
        // The wheel stops where the test says, then draws for real.
        stacked = std::make_unique<RouletteServices>(RouletteServices {running.Accounts(), [this] {
                                                                           const std::lock_guard lock(
                                                                               numbersGuard);
                                                                           if (numbers.empty())
                                                                               return DrawRouletteNumber();
                                                                           const int next = numbers.front();
                                                                           numbers.pop_front();
                                                                           return next;
                                                                       }});
        RegisterRoulette(running.Dispatcher(), *stacked);
    }

    std::unique_ptr<TlsTestClient> Player(const std::string& name = "ann")
    {
        auto client = LoggedIn(name);
        if (client) {
            // "start=ar" is not answered: the next reply is the ping's.
            EXPECT_TRUE(client->SendLine(kRouletteStartCommand));
            EXPECT_EQ(client->Ask("ping"), "pong");
        }
        return client;
    }

    void Stack(std::initializer_list<int> next)
    {
        const std::lock_guard lock(numbersGuard);
        numbers.insert(numbers.end(), next);
    }

    std::mutex numbersGuard;
    std::deque<int> numbers;
    std::unique_ptr<RouletteServices> stacked;
};

TEST_F(RouletteServerTest, SpinPaysEveryWinningBetOnItsOwnOdds)
{
    auto client = Player();
    ASSERT_TRUE(client);
    // 7: red pays 20 for 10, the straight up 36 for 1, the corner 4-5-7-8 90 for 10; black loses its 10.
    Stack({7});
    EXPECT_EQ(client->Ask("bets=8:1,126:10,174:10,175:10"), "0:N=7");
    ExpectBalance(*client, "1115.00");
    // 0 takes the even chances and pays the three 0-1-2 twelve for one.
    Stack({0});
    EXPECT_EQ(client->Ask("bets=98:5,175:100,178:100"), "0:N=0");
    ExpectBalance(*client, "970.00");
    // The same list twice draws twice.
    Stack({36, 35});
    EXPECT_EQ(client->Ask("bets=37:1"), "0:N=36");
    EXPECT_EQ(client->Ask("bets=37:1"), "0:N=35");
    ExpectBalance(*client, "1004.00");
    ASSERT_TRUE(client->SendLine(kRouletteExitCommand));
    EXPECT_EQ(client->Ask("ping"), "pong");
}

TEST_F(RouletteServerTest, RefusalsLeaveTheAccountAsItWas)
{
    auto client = Player("cent");
    ASSERT_TRUE(client);
    for (const char* line : {"bets=", "bets=1:0", "bets=180:1", "bets=2:1,1:1", "bets=1:1,1:1", "bets=1:301",
             "bets=1:150,2:151", "bets=1:5.5", "bets=1:-1", "bets=x", "bets=1:1,", "bets=1:99999999999"})
        EXPECT_EQ(client->Ask(line), kRouletteBadBets) << line;
    // 9.99 does not pay a stake of 10, even one that would win.
    Stack({17});
    EXPECT_EQ(client->Ask("bets=18:10"), kRouletteNoMoney);
    ExpectBalance(*client, "9.99");
    Stack({17});
    EXPECT_EQ(client->Ask("bets=18:9"), "0:N=17");
    ExpectBalance(*client, "324.99");
}

TEST_F(RouletteServerTest, BetsNeedALoginAndTheRouletteTable)
{
    std::string error;
    auto stranger
        = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(stranger) << error;
    EXPECT_EQ(stranger->Ask("start=ar"), CommandDispatcher::kNotLoggedInReply);
    EXPECT_EQ(stranger->Ask("bets=1:5"), CommandDispatcher::kUnknownReply);

    auto client = Player();
    ASSERT_TRUE(client);
    // At the blackjack table "bets=" is blackjack's.
    EXPECT_EQ(client->Ask("start=bj"), "0:bj");
    EXPECT_EQ(client->Ask("bets=1:5"), "1:Bad value");
    ExpectBalance(*client, "1000.00");
}

TEST_F(RouletteServerTest, SpinIsBookedWhenItsClientVanishes)
{
    {
        auto client = Player();
        ASSERT_TRUE(client);
        Stack({20});
        ASSERT_TRUE(client->SendLine("bets=21:10,174:10"));
        client->Abandon();
    }
    // The spin is settled whether or not the reply arrived; a new connection sees it.
    auto client = Player();
    ASSERT_TRUE(client);
    for (int attempt = 0; attempt < 200 && client->Ask("account") != "0:account=1360.00"; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ExpectBalance(*client, "1360.00");
    Halt();
    // The spin is kept sealed like every round; through the data folder's key it reads back.
    const ServerFiles files {dir.Path()};
    SqliteAccountStore plain(files.Store().string());
    SealedRoundStore store(plain, SealedRoundStore::LoadOrCreateKey(files.RoundKey()));
    const auto spin = store.LoadRound(store.FindAccount("ann")->Id, kRouletteGame);
    EXPECT_EQ(spin.State, "N=20 bets=21:10,174:10 stake=20.00 win=380.00");
}

} // namespace
} // namespace korvella
