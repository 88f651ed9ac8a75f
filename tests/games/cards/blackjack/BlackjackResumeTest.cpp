// The blackjack table through the client's own connection against the real server program: a round
// cut off by the server going away leaves the table, and after reconnecting and logging in again the
// table takes the round up where it stood, finishes it and ends on the balance the server stored.
#include "base/Globals.h"
#include "games/cards/Chips.h"
#include "games/cards/blackjack/BlackJack.h"
#include "tests/games/InetGameHost.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"
#include "tests/net/ServerProgram.h"

#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

using platform::MouseButton;

class BlackjackResumeFixture : public ::testing::Test
{
protected:
    // The quiet host over the client's own connection.
    class TConnectionHost final : public TInetHost<TNullGameHost>
    {
    public:
        explicit TConnectionHost(BlackjackResumeFixture& test)
            : TInetHost(test.inet_)
            , test_(test)
        {
        }

        Amount GetAccount() override
        {
            const Amount amount = Inet().GetAccount();
            // The table's own reckoning of the round, just before the server's figure replaces it.
            EXPECT_EQ(Money, amount) << "the table reckoned otherwise than the server";
            ++test_.settled_;
            return amount;
        }

    private:
        BlackjackResumeFixture& test_;
    };

    void SetUp() override
    {
        SetUpQuietHost(host_, screen_, background_);

        ASSERT_TRUE(server_.AddAccount("ann", "pw-ann", "1000.00"));
        ASSERT_TRUE(server_.Start()) << server_.Output();
        inet_ = LoopbackInet(server_.Port(), server_.CaFile());
        game_ = std::make_unique<TBlackJack>(host_);
    }

    void TearDown() override
    {
        game_.reset();
        inet_.reset();
    }

    // What the login page sends once connected; returns the balance the server reports.
    Amount LogIn() { return LogInAsTheLoginPage(*inet_, "ann"); }

    void Press(int button) { PressButton(*game_, button); }

    bool Enabled(int button) { return game_->Table().Buttons().States().Enabled(button); }

    // Deals rounds of one chip on the middle box until one waits for the player's decision.
    bool DealUntilUndecided()
    {
        for (int round = 0; round < 30; ++round) {
            if (round > 0)
                Press(6); // new game
            game_->BlackjackMouseDown(MouseButton::Left, 400, 360);
            const auto& area = kTrayClickAreas.at(0);
            game_->BlackjackMouseDown(MouseButton::Left, area.Left + 2, area.Top + 2);
            Press(3); // deal
            // Insurance is declined when the dealer shows an ace.
            for (int step = 0; step < 3 && !game_->RoundOver() && !Enabled(4) && Enabled(7); ++step)
                Press(7);
            if (!game_->RoundOver() && Enabled(4))
                return true;
            if (host_.ReturnedToTitle != 0)
                return false;
        }
        return false;
    }

    // Stands on every hand until the round is settled or the table is left.
    void StandToTheEnd()
    {
        const int leftBefore = host_.ReturnedToTitle;
        for (int step = 0; step < 10 && !game_->RoundOver() && host_.ReturnedToTitle == leftBefore; ++step) {
            ASSERT_TRUE(Enabled(4)) << "no stand offered in the resumed round";
            Press(4);
        }
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    ServerProgram server_ {KORVELLA_SERVER_PROGRAM};
    std::unique_ptr<TInet> inet_;
    TConnectionHost host_ {*this};
    std::unique_ptr<TBlackJack> game_;
    int settled_ = 0;
};

// How the server goes away in the middle of the hand: an orderly stop, or killed with no chance to tidy up.
class BlackjackResumeTest : public BlackjackResumeFixture, public ::testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(Drops, BlackjackResumeTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& drop) { return drop.param ? "Killed" : "Stopped"; });

TEST_P(BlackjackResumeTest, ARoundCutOffByTheServerIsResumedAndSettledAsStored)
{
    inet_->ConnectNow();
    host_.Money = LogIn();
    ASSERT_EQ(host_.Money, WholeUnits(1000));
    game_->EnterBlackjack();
    ASSERT_TRUE(game_->Table().Online);
    ASSERT_TRUE(DealUntilUndecided()) << "no round waited for a decision";
    const int settledBefore = settled_;
    const TBlackjackHand dealt = game_->Round().Hand(4);
    const TCardValue dealerUp = game_->Round().DealerCards[0];
    ASSERT_GT(dealt.Bet, 0);
    ASSERT_GE(dealt.Count, 2);

    // The server goes away in the middle of the hand: the next decision finds no one and the table
    // is left for the title.
    ASSERT_TRUE(GetParam() ? server_.Kill() : server_.Stop());
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() != InetState::Connected; }, 10s));
    Press(4);
    EXPECT_EQ(host_.ReturnedToTitle, 1);
    EXPECT_FALSE(game_->Table().Entered());
    EXPECT_EQ(settled_, settledBefore);

    // Back on the same data folder: after logging in again the round comes back as it was dealt.
    ASSERT_TRUE(server_.Start()) << server_.Output();
    inet_->SetPort(server_.Port());
    host_.Money = LogIn();
    game_->EnterBlackjack();
    ASSERT_TRUE(game_->Table().Entered());
    const TBlackjackHand resumed = game_->Round().Hand(4);
    EXPECT_EQ(resumed.Bet, dealt.Bet);
    ASSERT_EQ(resumed.Count, dealt.Count);
    for (int card = 0; card < dealt.Count; ++card) {
        EXPECT_EQ(resumed.Cards[static_cast<std::size_t>(card)].Rank,
            dealt.Cards[static_cast<std::size_t>(card)].Rank);
        EXPECT_EQ(resumed.Cards[static_cast<std::size_t>(card)].Suit,
            dealt.Cards[static_cast<std::size_t>(card)].Suit);
    }
    EXPECT_EQ(game_->Round().DealerCards[0].Rank, dealerUp.Rank);
    EXPECT_EQ(game_->Round().DealerCards[0].Suit, dealerUp.Suit);
    StandToTheEnd();
    ASSERT_EQ(host_.ReturnedToTitle, 1) << "the resumed round left the table";
    ASSERT_TRUE(game_->RoundOver());
    EXPECT_EQ(settled_, settledBefore + 1);
    const Amount afterRound = host_.Money;
    game_->LeaveBlackjack();

    // What the server stored survives another restart and is the table's figure to the cent.
    ASSERT_TRUE(server_.Stop());
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() != InetState::Connected; }, 10s));
    ASSERT_TRUE(server_.Start()) << server_.Output();
    inet_->SetPort(server_.Port());
    EXPECT_EQ(LogIn(), afterRound);
    // Starting again now finds no unfinished round.
    game_->EnterBlackjack();
    EXPECT_EQ(game_->Phase(), TBlackjackPhase::Betting);
    game_->LeaveBlackjack();
}

} // namespace
} // namespace korvella::testing
