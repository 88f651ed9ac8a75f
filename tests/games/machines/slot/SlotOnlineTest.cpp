// The slot machine against our game server and against the independent one written in Python from the game's
// description, over loopback TLS: spins played by clicks with random coins and
// lines; after every spin the balance the machine reckoned itself must be the server's to the cent, and the
// ledger must add up to it at the end. Offline the same play keeps its own books.
#include "games/common/Deck.h"
#include "server/SqliteAccountStore.h"
#include "tests/games/LoopbackGameHost.h"
#include "tests/games/machines/slot/SlotTestKit.h"

#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

// The test host over the player's line, and the server's figure asked on the side.
class TLoopbackSlotHost final : public TLoopbackHost<TSlotTestHost>
{
public:
    // A host logged in as "ann" on `server`.
    explicit TLoopbackSlotHost(const LoopbackGameServer& server)
    {
        std::string error;
        auto client = server.LogIn("ann", error);
        EXPECT_TRUE(client) << error;
        if (client)
            Connect(std::move(client));
        Online = true;
    }
    Amount ServerFigure() { return Line ? Line->Account().value_or(-1) : -1; }
};

void PlayRandomSpins(TSlot& machine, TSlotTestHost& host, int spins, const std::function<void()>& afterEach)
{
    TSeededRandom random(42);
    for (int spin = 0; spin < spins; ++spin) {
        ClickClear(machine);
        const int lines = 1 + static_cast<int>(random.Below(kMaxLines));
        for (int line = 0; line < lines; ++line)
            ClickAddLine(machine);
        ClickCoin(machine, 1 + static_cast<int>(random.Below(kCoinKinds)));
        const Amount before = host.Money;
        ClickSpin(machine);
        ASSERT_TRUE(machine.Spinning()) << "spin " << spin;
        EXPECT_EQ(host.Money, before - machine.TotalBet());
        RunSpinToEnd(machine, host);
        EXPECT_EQ(host.Money,
            before - machine.TotalBet()
                + WinCoins(machine.LastStops(), lines) * CoinValue(machine.CoinIndex()));
        afterEach();
    }
}

TEST(SlotOnlineTest, EverySpinLeavesTheMachineAndTheServerAgreeingToTheCent)
{
    LoopbackGameServer server;
    server.StartOurs({{"ann", WholeUnits(1000)}});
    TLoopbackSlotHost host(server);
    ASSERT_TRUE(host.Line);
    TNullSlotReels reels;
    TSlot machine(
        host, reels, [&host] { return host.Now(); }, 77u);
    std::string caption;
    machine.ShowCaption = [&caption](const std::string& text) { caption = text; };
    machine.StartSlot();
    ASSERT_TRUE(machine.Online());
    PlayRandomSpins(machine, host, 40, [&] {
        EXPECT_EQ(host.ServerFigure(), host.Money);
        EXPECT_EQ(caption, SlotWinCaption(SlotWinLine(machine.Win())));
    });
    machine.LeaveSlot();
    EXPECT_EQ(host.Sent.back(), "stop=slot");
    EXPECT_EQ(host.Line->Client().Ask("ping"), "pong");
    host.Line.reset();
    server.StopOurs();
    SqliteAccountStore store(ServerFiles {server.Folder()}.Store().string());
    const auto account = store.FindAccount("ann");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->Balance, host.Money);
    EXPECT_EQ(store.LedgerTotal(account->Id), account->Balance);
}

TEST(SlotOnlineTest, AgainstTheIndependentServerToo)
{
    LoopbackGameServer server;
    ASSERT_TRUE(server.StartIndependent(KORVELLA_INDEPENDENT_SERVER));
    TLoopbackSlotHost host(server);
    ASSERT_TRUE(host.Line);
    TNullSlotReels reels;
    TSlot machine(
        host, reels, [&host] { return host.Now(); }, 79u);
    machine.StartSlot();
    ASSERT_TRUE(machine.Online());
    PlayRandomSpins(machine, host, 40, [&] { EXPECT_EQ(host.ServerFigure(), host.Money); });
    machine.LeaveSlot();
    EXPECT_EQ(host.Line->Client().Ask("ping"), "pong");
}

TEST(SlotOfflineTest, OfflineSpinsKeepTheirOwnBooks)
{
    TSlotTestHost host;
    TNullSlotReels reels;
    TSlot machine(
        host, reels, [&host] { return host.Now(); }, 78u);
    machine.StartSlot();
    PlayRandomSpins(machine, host, 40, [] {});
    EXPECT_TRUE(host.Sent.empty());
}

} // namespace
} // namespace korvella::testing
