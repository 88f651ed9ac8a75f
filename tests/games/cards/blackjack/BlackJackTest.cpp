// The blackjack table on headless surfaces: clicks drive whole rounds, offline from the shoe and online
// against scripted server replies, including a resumed round and a lost connection.
#include "games/cards/BlackJack.h"

#include "BlackjackTestKit.h"
#include "games/cards/Chips.h"
#include "games/cards/TableLayout.h"

#include <deque>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::MouseButton;

class BlackJackTest : public ::testing::Test
{
protected:
    BlackJackTest()
        : pictures_(testing::BlackjackTablePictures())
    {
        testing::LayFelt(screen_, background_);
    }

    std::unique_ptr<TBlackJack> Make(bool online)
    {
        TCardTableContext context = testing::QuietTableContext(screen_, background_, pictures_);
        context.PlaySound = [this](std::string_view name, int mode) {
            sounds_.push_back(std::string(name) + ":" + std::to_string(mode));
        };
        context.LoggedIn = [online] { return online; };
        context.SendCommand = [this](const std::string& command) {
            sent_.push_back(command);
            return sendWorks_;
        };
        context.SetGameTick = [this](bool on) { tick_ = on; };

        TBlackjackLink link;
        link.ReadReply = [this] {
            if (replies_.empty()) {
                lost_ = true;
                return std::string();
            }
            std::string reply = replies_.front();
            replies_.pop_front();
            return reply;
        };
        link.ReplyLost = [this] { return lost_; };
        link.GetAccount = [this] { return serverBalance_; };
        link.Balance = [this] { return balance_; };
        link.SetBalance = [this](Amount balance) { balance_ = balance; };
        link.DrawAccount = [] {};
        link.Text = [](std::string_view key) { return std::string(key); };
        link.DrawMessage = [this](std::string_view text) { messages_.push_back(std::string(text)); };
        link.VoiceAnnouncements = [this] { return voices_; };
        link.ReturnToTitle = [this] { ++returnedToTitle_; };
        return std::make_unique<TBlackJack>(context, link);
    }

    void Press(TBlackJack& game, int button) { testing::PressButton(game, button); }

    bool Enabled(TBlackJack& game, int button) { return game.Table().Buttons().States().Enabled(button); }

    // A tray chip: 1 is $1, 2 is $5, 3 is $10, 4 is $25, 5 is $100.
    static void Chip(TBlackJack& game, int chip, MouseButton button = MouseButton::Left)
    {
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(chip - 1));
        game.BlackjackMouseDown(button, area.Left + 2, area.Top + 2);
    }

    bool Played(const std::string& sound) const
    {
        return std::find(sounds_.begin(), sounds_.end(), sound) != sounds_.end();
    }

    std::map<std::string, platform::Bitmap32, std::less<>> pictures_;
    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    std::vector<std::string> sent_;
    std::deque<std::string> replies_;
    std::vector<std::string> sounds_;
    std::vector<std::string> messages_;
    bool sendWorks_ = true;
    bool lost_ = false;
    bool tick_ = false;
    bool voices_ = true;
    int returnedToTitle_ = 0;
    Amount balance_ = WholeUnits(1000);
    Amount serverBalance_ = 0;
};

TEST_F(BlackJackTest, ChipsGoToTheMiddleBoxUntilABoxIsChosenAndStopAt300)
{
    auto game = Make(false);
    game->EnterBlackjack();
    EXPECT_TRUE(tick_);
    EXPECT_EQ(game->Phase(), 1);
    Chip(*game, 4);
    EXPECT_EQ(game->Round().Hand(4).Bet, 25);
    EXPECT_EQ(balance_, WholeUnits(975));
    for (int i = 0; i < 4; ++i)
        Chip(*game, 5);
    EXPECT_EQ(game->Round().Hand(4).Bet, 225);
    Chip(*game, 4, MouseButton::Right);
    EXPECT_EQ(game->Round().Hand(4).Bet, 200);
    // A box click chooses box 2.
    game->BlackjackMouseDown(MouseButton::Left, 200, 300);
    Chip(*game, 3);
    EXPECT_EQ(game->Round().Hand(2).Bet, 10);
    EXPECT_EQ(balance_, WholeUnits(790));
    EXPECT_TRUE(Enabled(*game, 3));
    // Leaving offline while betting gives the bets back.
    game->LeaveBlackjack();
    EXPECT_EQ(balance_, WholeUnits(1000));
    EXPECT_TRUE(sent_.empty());
}

TEST_F(BlackJackTest, OfflineRoundsSettleToTheBettingPhaseWithTheMoneyAccountedFor)
{
    auto game = Make(false);
    game->EnterBlackjack();
    for (int round = 0; round < 20; ++round) {
        const Amount before = balance_;
        if (round == 0) {
            Chip(*game, 3);
        } else {
            Press(*game, 8); // rebet
            ASSERT_EQ(game->Round().Hand(4).Bet, 10);
        }
        Press(*game, 3);
        for (int decisions = 0; decisions < 20 && !game->RoundOver(); ++decisions) {
            if (Enabled(*game, 4))
                Press(*game, 4);
        }
        ASSERT_TRUE(game->RoundOver()) << "round " << round;
        EXPECT_EQ(game->Phase(), 1);
        // Lost, pushed, won or a natural: 0, 10, 20 or 25 back, less insurance of 5.
        const Amount change = balance_ - before;
        EXPECT_TRUE(change >= WholeUnits(-15) && change <= WholeUnits(15)) << change;
        EXPECT_EQ(game->LastBets()[1], 10);
    }
    EXPECT_TRUE(sent_.empty());
}

TEST_F(BlackJackTest, TheDealersCardsStayWholeAfterTheDealersTurn)
{
    // The dealer's first card lies at table (1, 122): its top edge is at screen row 118, right
    // where the dealer's total is written; the label must not eat the rank corners.
    auto game = Make(false);
    game->EnterBlackjack();
    Chip(*game, 3);
    Press(*game, 3);
    for (int decisions = 0; decisions < 20 && !game->RoundOver(); ++decisions)
        if (Enabled(*game, 4))
            Press(*game, 4);
    ASSERT_TRUE(game->RoundOver());
    int felt = 0;
    int all = 0;
    for (int y = 120; y < 128; ++y)
        for (int x = 384; x < 418; ++x, ++all)
            felt += screen_.Pixel(x, y) == background_.Pixel(x, y) ? 1 : 0;
    EXPECT_LT(felt, all / 4) << "the tops of the dealer's cards were erased";
}

TEST_F(BlackJackTest, OnlineNaturalAgainstDealerBlackjackTakesTheServersBalance)
{
    auto game = Make(true);
    replies_ = {"0:bj", "0:H4(A1K2)H0(K1A2)", "0:H0(A2)"};
    serverBalance_ = WholeUnits(1000) + WholeUnits(25) * 3 / 2;
    game->EnterBlackjack();
    Chip(*game, 4);
    Press(*game, 3);
    EXPECT_EQ(sent_, (std::vector<std::string> {"start=bj", "bets=0:25:0"}));
    EXPECT_TRUE(game->RoundOver());
    EXPECT_EQ(balance_, serverBalance_);
    EXPECT_TRUE(Played("v_blackjack:2"));
    EXPECT_TRUE(Played("e_chips:0"));
    EXPECT_EQ(messages_.back(), "inf12");
}

TEST_F(BlackJackTest, InsuranceIsAskedOnEveryHandAndSentOnceAfterTheLast)
{
    auto game = Make(true);
    replies_ = {"0:bj", "0:H6(T173)H2(9254)H0(A1)", "0:H0()", "0:H0(6482)"};
    serverBalance_ = WholeUnits(1000);
    game->EnterBlackjack();
    game->BlackjackMouseDown(MouseButton::Left, 200, 300);
    Chip(*game, 3);
    game->BlackjackMouseDown(MouseButton::Left, 600, 300);
    Chip(*game, 4);
    Press(*game, 3);
    ASSERT_EQ(game->Round().CurrentHand, 6);
    EXPECT_EQ(game->Round().InsuranceState, 1);
    EXPECT_TRUE(Enabled(*game, 7));
    EXPECT_TRUE(Enabled(*game, 4));
    EXPECT_FALSE(Enabled(*game, 3));
    EXPECT_TRUE(Played("v_insurance:2"));
    Press(*game, 7); // insure box 6
    EXPECT_EQ(game->Round().CurrentHand, 2);
    EXPECT_EQ(balance_, WholeUnits(1000 - 35) - WholeUnits(25) / 2);
    Press(*game, 4); // decline on box 2: nothing goes out, then the answers together
    EXPECT_EQ(sent_, (std::vector<std::string> {"start=bj", "bets=10:0:25", "insurance=1:0:0"}));
    EXPECT_EQ(game->Round().InsuranceState, 2);
    EXPECT_EQ(game->Round().CurrentHand, 6);
    Press(*game, 4);
    Press(*game, 4);
    EXPECT_EQ(sent_.back(), "stand");
    EXPECT_TRUE(game->RoundOver());
    EXPECT_EQ(balance_, serverBalance_);
    // The dealer drew only what its own rule asked: A and 6 stand.
    EXPECT_TRUE(replies_.empty());
}

TEST_F(BlackJackTest, AceAndSixAnnounceSevenThenSeventeenOnlyWithVoicesOn)
{
    for (const bool voices : {true, false}) {
        SCOPED_TRACE(voices);
        sounds_.clear();
        voices_ = voices;
        auto game = Make(true);
        replies_ = {"0:bj", "0:H4(A163)H0(91)"};
        game->EnterBlackjack();
        Chip(*game, 3);
        Press(*game, 3);
        const auto seven = std::find(sounds_.begin(), sounds_.end(), "v_7:2");
        if (voices) {
            ASSERT_NE(seven, sounds_.end());
            ASSERT_NE(seven + 1, sounds_.end());
            EXPECT_EQ(*(seven + 1), "v_17:2");
        } else {
            EXPECT_EQ(seven, sounds_.end());
        }
        EXPECT_EQ(game->Round().CurrentHand, 4);
    }
}

TEST_F(BlackJackTest, ResumesAnUnfinishedRoundAndFinishesIt)
{
    auto game = Make(true);
    replies_
        = {"2:BJ DBL=000000 B1=0 B2=10 B3=0 B4=0 B5=0 B6=0 H1() H2(T15224) H3() H4() H5() H6() D(91) CH=2",
            "0:H0(73K3)"};
    serverBalance_ = WholeUnits(1010);
    game->EnterBlackjack();
    EXPECT_EQ(game->Phase(), 2);
    EXPECT_EQ(game->Round().CurrentHand, 2);
    EXPECT_EQ(game->Round().Hand(2).Count, 3);
    EXPECT_EQ(game->Round().Hand(2).Bet, 10);
    EXPECT_EQ(game->LastBets()[0], 10);
    EXPECT_TRUE(Enabled(*game, 3));
    EXPECT_FALSE(Enabled(*game, 1)); // three cards: no double
    Press(*game, 4);
    EXPECT_EQ(sent_, (std::vector<std::string> {"start=bj", "stand"}));
    EXPECT_TRUE(game->RoundOver());
    EXPECT_EQ(balance_, WholeUnits(1010));
}

TEST_F(BlackJackTest, SplitAndDoubleOnline)
{
    auto game = Make(true);
    replies_ = {"0:bj", "0:H2(8182)H0(91)", "0:H2(33)H1(24)", "0:H2(8133T1)", "0:H0(93)"};
    serverBalance_ = WholeUnits(1010);
    game->EnterBlackjack();
    game->BlackjackMouseDown(MouseButton::Left, 200, 300);
    Chip(*game, 3);
    Press(*game, 3);
    EXPECT_TRUE(Enabled(*game, 2));
    Press(*game, 2);
    EXPECT_TRUE(game->Round().Hand(1).Split);
    EXPECT_EQ(game->Round().Hand(1).Cards[1], (TCardValue {1, 4}));
    EXPECT_EQ(balance_, WholeUnits(980));
    EXPECT_FALSE(Enabled(*game, 2));
    Press(*game, 1);
    EXPECT_EQ(game->Round().CurrentHand, 1);
    EXPECT_EQ(balance_, WholeUnits(970));
    // Finishing hand 1 starts the dealer.
    Press(*game, 4);
    EXPECT_EQ(sent_, (std::vector<std::string> {"start=bj", "bets=10:0:0", "split", "double", "stand"}));
    EXPECT_TRUE(game->RoundOver());
    EXPECT_EQ(balance_, WholeUnits(1010));
}

TEST_F(BlackJackTest, ALostConnectionOrARefusalLeavesTheTable)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        sent_.clear();
        returnedToTitle_ = 0;
        lost_ = false;
        auto game = Make(true);
        replies_ = {"0:bj"};
        if (refused)
            replies_.push_back("1:Not enough money");
        game->EnterBlackjack();
        Chip(*game, 3);
        Press(*game, 3);
        EXPECT_EQ(returnedToTitle_, 1);
        EXPECT_FALSE(game->Table().Entered());
        EXPECT_EQ(sent_.back(), "exit");
        EXPECT_FALSE(game->Busy());
    }
}

} // namespace
} // namespace korvella
