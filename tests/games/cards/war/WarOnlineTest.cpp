// The war table against a real server over loopback TLS: our game server in the same process, or the
// independent one written in Python from the game's description. Whole rounds are played by clicks; at
// the end of every round the table's own reckoning (its balance plus the chips on the table) must be the
// server's balance to the cent, and the balance shown from then on is the server's.
#include "games/cards/Chips.h"
#include "games/cards/war/War.h"
#include "games/common/WireAmount.h"
#include "tests/games/LoopbackGameHost.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace korvella
{
namespace
{

using platform::MouseButton;

enum Button { kWar = 1, kDeal = 2, kSurrender = 3, kNewGame = 4, kRebet = 5 };

// The random rounds stake tens a round and, the tie bets paying seldom, swing by hundreds over 80 rounds:
// with 1000 the player ran out of money before the last round in about one run in eight. Both servers
// open the account with this much, so every round is played.
const Amount kStartingBalance = WholeUnits(10000);

class WarOnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::SetUpQuietHost(host_, screen_, background_);
        host_.Pictures = testing::TablePictures(WarLayout());
    }

    void TearDown() override
    {
        game_.reset();
        host_.Line.reset();
        if (!server_.Ours())
            return;
        // Every stake and payout went through the ledger.
        server_.StopOurs();
        std::string error;
        EXPECT_TRUE(server_.LedgerAddsUp("ann", error)) << error;
    }

    std::optional<Amount> ServerBalance() { return host_.Line->Account(); }
    std::string Transcript() const { return host_.Line ? host_.Line->Transcript() : std::string(); }

    // The quiet host over the player's line: at the end of every round the server's balance is checked
    // against the table's own reckoning before it replaces it.
    struct TWarHost : testing::TLoopbackHost<TNullGameHost> {
        explicit TWarHost(WarOnlineTest& test)
            : Test(test)
        {
        }
        Amount GetAccount() override
        {
            if (Lost)
                return Test.balance_;
            const auto amount = Line->Account();
            EXPECT_TRUE(amount.has_value());
            // At the end of a round the table's reckoning is its balance and the results on the table.
            auto& game = Test.game_;
            if (game && game->Phase() == TWarPhase::RoundOver && !game->ResultsPaid()) {
                EXPECT_EQ(Test.balance_ + WarStake(game->OnTable()), amount.value_or(-1))
                    << "after round " << Test.rounds_ << ":\n"
                    << Line->Transcript();
                ++Test.settled_;
            }
            Line->TakeTranscript();
            if (!amount)
                Lost = true;
            return amount.value_or(Test.balance_);
        }
        Amount Balance() override { return Test.balance_; }
        void SetBalance(Amount balance) override { Test.balance_ = balance; }
        void ReturnToTitle() override { ++Test.left_; }

        WarOnlineTest& Test;
    };

    void Connect()
    {
        std::string error;
        auto client = server_.LogIn("ann", error);
        ASSERT_TRUE(client) << error;
        host_.Connect(std::move(client));
        game_ = std::make_unique<TWar>(host_);
    }

    void Press(int button)
    {
        const TPoint probe = WarLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = WarLayout().Panel.HitOrigin;
        game_->WarMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game_->WarMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    }

    bool Enabled(int button) { return game_->Table().Buttons().States().Enabled(button); }

    // Random main and tie bets on random boxes, with random chips.
    void PlaceRandomBets(std::mt19937& random)
    {
        for (int box = 1; box <= kWarBoxes; ++box) {
            if (random() % 2 == 0)
                continue;
            const auto& chip = kTrayClickAreas.at(random() % 3);
            game_->WarMouseDown(MouseButton::Left, chip.Left + 2, chip.Top + 2);
            const TPoint main = TWar::MainSquareCentre(box);
            for (unsigned clicks = 1 + random() % 3; clicks > 0; --clicks)
                game_->WarMouseDown(MouseButton::Left, main.X, main.Y);
            const TPoint tie = TWar::TieSquareCentre(box);
            for (unsigned clicks = random() % 3; clicks > 0; --clicks)
                game_->WarMouseDown(MouseButton::Left, tie.X, tie.Y);
        }
        if (!AnyMainBet(game_->OnTable())) {
            const TPoint main = TWar::MainSquareCentre(3);
            game_->WarMouseDown(MouseButton::Left, main.X, main.Y);
        }
    }

    // Plays rounds with random bets, re-bets and random war or surrender choices.
    void PlayRounds(int count)
    {
        std::mt19937 random(1812);
        for (rounds_ = 0; rounds_ < count && left_ == 0; ++rounds_) {
            if (rounds_ > 0 && random() % 3 == 0) {
                Press(kRebet);
            } else {
                if (rounds_ > 0)
                    Press(kNewGame);
                PlaceRandomBets(random);
            }
            ASSERT_TRUE(Enabled(kDeal)) << "round " << rounds_ << ", balance " << FormatAmountText(balance_)
                                        << ", left " << left_ << ":\n"
                                        << Transcript();
            Press(kDeal);
            for (int step = 0; step < kWarBoxes && game_->Phase() == TWarPhase::WarDecisions && left_ == 0;
                 ++step)
                Press(random() % 2 == 0 ? kWar : kSurrender);
            ASSERT_EQ(left_, 0) << "the table was left in round " << rounds_ << ":\n" << Transcript();
            ASSERT_EQ(game_->Phase(), TWarPhase::RoundOver) << "round " << rounds_;
        }
        EXPECT_EQ(settled_, count);
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    LoopbackGameServer server_;
    TWarHost host_ {*this};
    std::unique_ptr<TWar> game_;
    int left_ = 0;
    int rounds_ = 0;
    int settled_ = 0;
    Amount balance_ = kStartingBalance;
};

TEST_F(WarOnlineTest, TableAndOurServerAgreeOnEveryRound)
{
    server_.StartOurs({{"ann", kStartingBalance}});
    Connect();
    game_->EnterWar();
    PlayRounds(80);
    game_->LeaveWar();
    EXPECT_EQ(balance_, ServerBalance());
}

TEST_F(WarOnlineTest, TableAndTheIndependentServerAgreeOnEveryRound)
{
    ASSERT_TRUE(server_.StartIndependent(KORVELLA_INDEPENDENT_SERVER));
    Connect();
    game_->EnterWar();
    PlayRounds(80);
    game_->LeaveWar();
    EXPECT_EQ(balance_, ServerBalance());
}

TEST_F(WarOnlineTest, LeavingInEveryPhaseLeavesTheServersBalanceShown)
{
    server_.StartOurs({{"ann", kStartingBalance}});
    std::mt19937 random(7);
    // Betting: the bets were never sent; what is shown is the server's untouched balance.
    Connect();
    game_->EnterWar();
    PlaceRandomBets(random);
    EXPECT_LT(balance_, kStartingBalance);
    game_->LeaveWar();
    EXPECT_EQ(balance_, kStartingBalance);

    // Round over: the results were paid by the server, and stay paid.
    Connect();
    game_->EnterWar();
    PlaceRandomBets(random);
    Press(kDeal);
    while (game_->Phase() == TWarPhase::WarDecisions)
        Press(kSurrender);
    const Amount settled = balance_;
    game_->LeaveWar();
    EXPECT_EQ(balance_, settled);
    EXPECT_EQ(ServerBalance(), settled);

    // War decisions: the exit is held off; a connection that drops leaves the table, and the server
    // settles the round with its wars surrendered.
    for (int attempt = 0; attempt < 40; ++attempt) {
        Connect();
        game_->EnterWar();
        for (int box = 1; box <= kWarBoxes; ++box) {
            const TPoint main = TWar::MainSquareCentre(box);
            game_->WarMouseDown(MouseButton::Left, main.X, main.Y);
        }
        Press(kDeal);
        if (game_->Phase() != TWarPhase::WarDecisions) {
            game_->LeaveWar();
            continue;
        }
        EXPECT_TRUE(game_->Busy());
        TWarRound round = game_->Round();
        const Amount expected = balance_ + round.SurrenderAll() + round.OnTable();
        host_.Line->Client().Abandon();
        Press(kSurrender);
        EXPECT_EQ(left_, 1);
        EXPECT_FALSE(game_->Table().Entered());
        std::string error;
        auto client = server_.LogIn("ann", error);
        ASSERT_TRUE(client) << error;
        host_.Connect(std::move(client));
        for (int tries = 0; tries < 100 && ServerBalance() != expected; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ServerBalance(), expected);
        return;
    }
    FAIL() << "no deal of five boxes brought a tie in 40 rounds";
}

} // namespace
} // namespace korvella
