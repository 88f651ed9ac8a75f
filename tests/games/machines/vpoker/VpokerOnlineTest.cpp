// The video poker machine against a game server over loopback TLS: whole hands against our server from
// stacked decks (no win, a win taken, a win doubled twice then taken, a lost double-up), and random
// hands against an independent server written in Python from the game's description. After every hand
// the machine's balance equals the server's, and the server's account equals its ledger.
#include "VpokerCards.h"
#include "VpokerTestKit.h"
#include "games/machines/vpoker/Vpoker.h"
#include "server/VpokerCommands.h"
#include "tests/games/LoopbackGameHost.h"

#include <deque>
#include <gtest/gtest.h>
#include <random>

namespace korvella::testing
{
namespace
{

using B = TVpokerButton;

// The quiet host over the player's line.
class TTlsHost : public TLoopbackHost<TNullGameHost>
{
public:
    Amount GetAccount() override
    {
        const auto amount = Line->Account();
        EXPECT_TRUE(amount);
        // The machine's own reckoning, just before the server's figure replaces it.
        EXPECT_EQ(Money, amount.value_or(-1)) << "the machine reckoned otherwise than the server";
        ++Settled;
        return amount.value_or(Money);
    }

    int Settled = 0;
};

class VpokerOnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.Screen = &screen;
        host.BackgroundSurface = &background;
        host.Pictures = VpokerPictures();
        host.Online = true;
    }

    void TearDown() override
    {
        machine.reset();
        host.Line.reset();
        if (!server.Ours())
            return;
        server.StopOurs();
        std::string error;
        EXPECT_TRUE(server.LedgerAddsUp("ann", error)) << "account and ledger: " << error;
    }

    void StartOurServer(std::deque<TVpokerDeck> stacked)
    {
        decks = std::move(stacked);
        server.StartOurs({{"ann", WholeUnits(1000)}}, [this](Server& ours) {
            services.emplace(
                VpokerServices {ours.Accounts(), {}, [this] {
                                    EXPECT_FALSE(decks.empty()) << "more decks dealt than stacked";
                                    const TVpokerDeck deck = decks.empty() ? Stacked("") : decks.front();
                                    if (!decks.empty())
                                        decks.pop_front();
                                    return deck;
                                }});
            RegisterVpoker(ours.Dispatcher(), *services);
        });
    }

    // Logs in and enters the machine with the server's balance on display.
    void Enter()
    {
        std::string error;
        auto client = server.LogIn("ann", error);
        ASSERT_TRUE(client) << error;
        host.Connect(std::move(client));
        host.Money = WholeUnits(1000);
        machine = std::make_unique<TVpoker>(host);
        machine->StartVideoPoker();
        ASSERT_TRUE(machine->Entered());
        ASSERT_TRUE(machine->Online());
    }

    void Deal() { Click(*machine, B::Deal); }

    // The stacked decks outlive the server whose vpoker deals from them.
    std::deque<TVpokerDeck> decks;
    std::optional<VpokerServices> services;
    LoopbackGameServer server;
    platform::Surface screen {800, 600};
    platform::Surface background {800, 600};
    TTlsHost host;
    std::unique_ptr<TVpoker> machine;
};

TEST_F(VpokerOnlineTest, HandsAgainstOurServerFromStackedDecks)
{
    StartOurServer({Stacked("21 73 94 K2 A1 51 62 83 T4 J2"), Stacked("71 72 73 K4 A1 22 33"),
        Stacked("J1 J2 43 64 81 92 T3 24"), Stacked("91 22 K3 44 54"), Stacked("Q1 22 33 A4 53"),
        Stacked("A1 A2 43 64 81 92 T3 24"), Stacked("K1 22 33 44 54")});
    Enter();

    // No win: nothing held, five new cards, the stake gone.
    Deal();
    Deal();
    EXPECT_FALSE(machine->WinPending());
    EXPECT_EQ(host.GetAccount(), WholeUnits(1000) - 1000);

    // Three sevens at 0.10, taken.
    Deal();
    Deal();
    ASSERT_EQ(machine->Win(), 3000);
    Deal();
    EXPECT_EQ(host.Money, WholeUnits(1000) + 1000);

    // A pair of jacks doubled twice, then taken: 0.10 -> 0.20 -> 0.40.
    Deal();
    Deal();
    ASSERT_EQ(machine->Win(), 1000);
    Click(*machine, B::Double);
    Click(*machine, B::Card3);
    ASSERT_EQ(machine->Win(), 2000);
    Click(*machine, B::Double);
    Click(*machine, B::Card4);
    ASSERT_EQ(machine->Win(), 4000);
    Deal();
    EXPECT_EQ(host.Money, WholeUnits(1000) + 4000);

    // A pair of aces lost in the double-up.
    Deal();
    Deal();
    Click(*machine, B::Double);
    Click(*machine, B::Card2);
    EXPECT_EQ(machine->Win(), 0);
    EXPECT_EQ(host.GetAccount(), WholeUnits(1000) + 3000);

    machine->LeaveVideoPoker();
    EXPECT_EQ(host.Sent.back(), "exit");
    EXPECT_EQ(host.ReturnedToTitle, 0) << "no hand was cut short";
}

TEST_F(VpokerOnlineTest, RandomHandsAgainstAnIndependentServer)
{
    ASSERT_TRUE(server.StartIndependent(KORVELLA_INDEPENDENT_SERVER));
    Enter();
    std::mt19937 random(719);
    for (int hand = 0; hand < 40 && host.ReturnedToTitle == 0; ++hand) {
        if (random() % 4 == 0)
            Click(*machine, random() % 2 ? B::BetUp : B::BetDown);
        Deal();
        ASSERT_EQ(machine->HandState(), 1) << "hand " << hand;
        for (int n = 1; n <= kVpokerCards; ++n)
            if (random() % 5 == 0)
                Click(*machine, HoldButton(n));
        Deal();
        while (machine->WinPending() && random() % 2 == 0) {
            Click(*machine, B::Double);
            ASSERT_TRUE(machine->DoubleActive());
            Click(*machine, HoldButton(2 + static_cast<int>(random() % 4)));
        }
        if (machine->WinPending())
            Deal(); // take, then the server's figure
        else
            host.GetAccount();
    }
    EXPECT_EQ(host.ReturnedToTitle, 0);
    EXPECT_GE(host.Settled, 40);
}

} // namespace
} // namespace korvella::testing
