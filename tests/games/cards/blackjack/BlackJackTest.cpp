// The blackjack table on headless surfaces: clicks drive whole rounds, offline from the shoe and online
// against scripted server replies, including a resumed round and a lost connection.
#include "games/cards/blackjack/BlackJack.h"

#include "games/cards/Chips.h"
#include "games/cards/TableLayout.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::MouseButton;

// Each test gets a quiet null host drawing onto its own 800×600 screen and background, with voices
// on and 1000 units of money. Games are made through Make, which sets Online on the host first.
class BlackJackTest : public ::testing::Test
{
protected:
    BlackJackTest()
    {
        testing::SetUpQuietHost(host_, screen_, background_);
        host_.Voices = true;
        host_.Money = WholeUnits(1000);
    }

    std::unique_ptr<TBlackJack> Make(bool online)
    {
        // Online is set before construction, so the new game sees the mode it should run in.
        host_.Online = online;
        return std::make_unique<TBlackJack>(host_);
    }

    void Press(TBlackJack& game, int button) { testing::PressButton(game, button); }

    bool Enabled(TBlackJack& game, int button) { return game.Table().Buttons().States().Enabled(button); }

    // A tray chip: 1 is $1, 2 is $5, 3 is $10, 4 is $25, 5 is $100.
    static void Chip(TBlackJack& game, int chip, MouseButton button = MouseButton::Left)
    {
        // Clicks 2 pixels inside the top-left corner of tray area chip - 1. at() throws for a chip
        // outside the tray.
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(chip - 1));
        game.BlackjackMouseDown(button, area.Left + 2, area.Top + 2);
    }

    bool Played(const std::string& sound) const
    {
        // True if the sound appears anywhere in the host's record, in any order.
        return std::find(host_.Sounds.begin(), host_.Sounds.end(), sound) != host_.Sounds.end();
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    TNullGameHost host_;
};

TEST_F(BlackJackTest, ChipsGoToTheMiddleBoxUntilABoxIsChosenAndStopAt300)
{
    auto game = Make(false);
    game->EnterBlackjack();
    EXPECT_TRUE(host_.TickOn);
    EXPECT_EQ(game->Phase(), TBlackjackPhase::Betting);
    // With no box chosen, chips go to box 4.
    Chip(*game, 4);
    EXPECT_EQ(game->Round().Hand(4).Bet, 25);
    EXPECT_EQ(host_.Money, WholeUnits(975));
    for (int i = 0; i < 4; ++i)
        Chip(*game, 5);
    // 25 + 100 + 100 = 225: only two of the four $100 chips are taken, since a third would pass
    // 300. Money goes from 975 to 775.
    EXPECT_EQ(game->Round().Hand(4).Bet, 225);
    Chip(*game, 4, MouseButton::Right);
    // A right click on a chip takes that amount off the bet and gives it back: 775 + 25 = 800, and
    // then the $10 on box 2 leaves 790.
    EXPECT_EQ(game->Round().Hand(4).Bet, 200);
    // A box click chooses box 2.
    game->BlackjackMouseDown(MouseButton::Left, 200, 300);
    Chip(*game, 3);
    EXPECT_EQ(game->Round().Hand(2).Bet, 10);
    EXPECT_EQ(host_.Money, WholeUnits(790));
    EXPECT_TRUE(Enabled(*game, 3));
    // Leaving offline while betting gives the bets back.
    game->LeaveBlackjack();
    EXPECT_EQ(host_.Money, WholeUnits(1000));
    EXPECT_TRUE(host_.Sent.empty());
}

TEST_F(BlackJackTest, OfflineRoundsSettleToTheBettingPhaseWithTheMoneyAccountedFor)
{
    auto game = Make(false);
    game->EnterBlackjack();
    for (int round = 0; round < 20; ++round) {
        const Amount before = host_.Money;
        if (round == 0) {
            Chip(*game, 3);
        } else {
            // Button 8 places the last round's bets again, so box 4 holds 10 without another chip
            // click.
            Press(*game, 8); // rebet
            ASSERT_EQ(game->Round().Hand(4).Bet, 10);
        }
        // Button 3 deals. After that, button 4 is pressed whenever it is enabled; in these tests
        // it declines insurance and stands. The loop is capped at 20 presses so a stuck round
        // fails the ASSERT instead of hanging.
        Press(*game, 3);
        for (int decisions = 0; decisions < 20 && !game->RoundOver(); ++decisions) {
            if (Enabled(*game, 4))
                Press(*game, 4);
        }
        ASSERT_TRUE(game->RoundOver()) << "round " << round;
        EXPECT_EQ(game->Phase(), TBlackjackPhase::Betting);
        // Lost, pushed, won or a natural: 0, 10, 20 or 25 back, less insurance of 5.
        const Amount change = host_.Money - before;
        EXPECT_TRUE(change >= WholeUnits(-15) && change <= WholeUnits(15)) << change;
        EXPECT_EQ(game->LastBets()[1], 10);
    }
    EXPECT_TRUE(host_.Sent.empty());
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
    // The box covers 8 rows × 34 columns = 272 pixels. Fewer than 68 may still match the felt.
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
    host_.Replies = {"0:bj", "0:H4(A1K2)H0(K1A2)", "0:H0(A2)"};
    // The server states 1000 + 37.5. The local money must end at exactly that figure, whatever the
    // table computed itself.
    host_.ServerBalance = WholeUnits(1000) + WholeUnits(25) * 3 / 2;
    game->EnterBlackjack();
    Chip(*game, 4);
    Press(*game, 3);
    // "start=bj" goes out on entering and the bets on the deal. In the cases here, the three bet
    // fields are boxes 2, 4 and 6 in order.
    EXPECT_EQ(host_.Sent, (std::vector<std::string> {"start=bj", "bets=0:25:0"}));
    EXPECT_TRUE(game->RoundOver());
    EXPECT_EQ(host_.Money, host_.ServerBalance);
    EXPECT_TRUE(Played("v_blackjack:2"));
    EXPECT_TRUE(Played("e_chips:0"));
    EXPECT_EQ(host_.Messages.back(), "inf12");
}

TEST_F(BlackJackTest, InsuranceIsAskedOnEveryHandAndSentOnceAfterTheLast)
{
    auto game = Make(true);
    host_.Replies = {"0:bj", "0:H6(T173)H2(9254)H0(A1)", "0:H0()", "0:H0(6482)"};
    host_.ServerBalance = WholeUnits(1000);
    game->EnterBlackjack();
    game->BlackjackMouseDown(MouseButton::Left, 200, 300);
    Chip(*game, 3);
    game->BlackjackMouseDown(MouseButton::Left, 600, 300);
    Chip(*game, 4);
    Press(*game, 3);
    // Insurance is asked first on box 6, the last box with a bet, and then on box 2.
    ASSERT_EQ(game->Round().CurrentHand, 6);
    EXPECT_EQ(game->Round().InsuranceState, TInsuranceState::Offered);
    EXPECT_EQ(host_.Messages.back(), "ins_ask") << "the message line must ask the insurance question";
    EXPECT_TRUE(Enabled(*game, 7));
    EXPECT_TRUE(Enabled(*game, 4));
    EXPECT_FALSE(Enabled(*game, 3));
    EXPECT_TRUE(Played("v_insurance:2"));
    Press(*game, 7); // insure box 6
    EXPECT_EQ(game->Round().CurrentHand, 2);
    EXPECT_EQ(host_.Messages.back(), "ins_ask");
    // 1000 - 10 - 25 = 965 for the bets, less half of box 6's 25 for its insurance: 952.5.
    EXPECT_EQ(host_.Money, WholeUnits(1000 - 35) - WholeUnits(25) / 2);
    Press(*game, 4); // decline on box 2: nothing goes out, then the answers together
    // The answers go out together in one message only after the last box is asked. Play then goes
    // back to box 6.
    EXPECT_EQ(host_.Sent, (std::vector<std::string> {"start=bj", "bets=10:0:25", "insurance=1:0:0"}));
    EXPECT_EQ(game->Round().InsuranceState, TInsuranceState::Decided);
    EXPECT_EQ(game->Round().CurrentHand, 6);
    EXPECT_EQ(host_.Messages.back(), "inf10");
    // Stands on box 6 and then on box 2. The last stand hands over to the dealer, whose reply
    // settles the round.
    Press(*game, 4);
    Press(*game, 4);
    EXPECT_EQ(host_.Sent.back(), "stand");
    EXPECT_TRUE(game->RoundOver());
    EXPECT_EQ(host_.Money, host_.ServerBalance);
    // The dealer drew only what its own rule asked: A and 6 stand.
    EXPECT_TRUE(host_.Replies.empty());
}

TEST_F(BlackJackTest, NewGameAndRebetBringBackThePlayerPanelAndTheBettingMessage)
{
    // Both restore the table's rows, which hold the player's name and the message line too.
    auto game = Make(true);
    host_.Player = "demo";
    host_.Replies = {"0:bj", "0:H4(A1K2)H0(K1A2)", "0:H0(A2)"};
    host_.ServerBalance = WholeUnits(1000);
    game->EnterBlackjack();
    Chip(*game, 4);
    Press(*game, 3);
    ASSERT_TRUE(game->RoundOver());
    // Button 6 is a new game and button 8 is a rebet. Each must send "newgame", draw the player
    // panel again and show the betting message.
    for (const int button : {6, 8}) {
        SCOPED_TRACE(button == 6 ? "new game" : "rebet");
        // The counter is reset on each pass, so each button must draw the panel on its own.
        host_.PlayerPanels = 0;
        Press(*game, button);
        EXPECT_EQ(host_.Sent.back(), "newgame");
        EXPECT_GT(host_.PlayerPanels, 0) << "the player panel was erased and not drawn again";
        EXPECT_EQ(host_.Messages.back(), "inf9");
    }
    // After the rebet, box 4 holds 25 again.
    EXPECT_EQ(game->Round().Hand(4).Bet, 25);
}

TEST_F(BlackJackTest, AceAndSixAnnounceSevenThenSeventeenOnlyWithVoicesOn)
{
    for (const bool voices : {true, false}) {
        SCOPED_TRACE(voices);
        host_.Sounds.clear();
        host_.Voices = voices;
        auto game = Make(true);
        host_.Replies = {"0:bj", "0:H4(A163)H0(91)"};
        game->EnterBlackjack();
        Chip(*game, 3);
        Press(*game, 3);
        // "v_7:2" must come directly before "v_17:2", as a seven and then a seventeen; with voices
        // off neither is played.
        const auto seven = std::find(host_.Sounds.begin(), host_.Sounds.end(), "v_7:2");
        if (voices) {
            ASSERT_NE(seven, host_.Sounds.end());
            ASSERT_NE(seven + 1, host_.Sounds.end());
            EXPECT_EQ(*(seven + 1), "v_17:2");
        } else {
            EXPECT_EQ(seven, host_.Sounds.end());
        }
        // The player still acts on box 4 after the announcement.
        EXPECT_EQ(game->Round().CurrentHand, 4);
    }
}

TEST_F(BlackJackTest, ResumesAnUnfinishedRoundAndFinishesIt)
{
    auto game = Make(true);
    host_.Replies
        = {"2:BJ DBL=000000 B1=0 B2=10 B3=0 B4=0 B5=0 B6=0 H1() H2(T15224) H3() H4() H5() H6() D(91) CH=2",
            "0:H0(73K3)"};
    host_.ServerBalance = WholeUnits(1010);
    game->EnterBlackjack();
    // The first reply resumes a round already under way: play goes straight on, with no betting
    // phase.
    EXPECT_EQ(game->Phase(), TBlackjackPhase::Playing);
    EXPECT_EQ(game->Round().CurrentHand, 2);
    EXPECT_EQ(game->Round().Hand(2).Count, 3);
    EXPECT_EQ(game->Round().Hand(2).Bet, 10);
    EXPECT_EQ(game->LastBets()[0], 10);
    EXPECT_TRUE(Enabled(*game, 3));
    EXPECT_FALSE(Enabled(*game, 1)); // three cards: no double
    Press(*game, 4);
    // Only "stand" follows "start=bj", since the resumed bet was already placed.
    EXPECT_EQ(host_.Sent, (std::vector<std::string> {"start=bj", "stand"}));
    EXPECT_TRUE(game->RoundOver());
    EXPECT_EQ(host_.Money, WholeUnits(1010));
}

TEST_F(BlackJackTest, SplitAndDoubleOnline)
{
    auto game = Make(true);
    host_.Replies = {"0:bj", "0:H2(8182)H0(91)", "0:H2(33)H1(24)", "0:H2(8133T1)", "0:H0(93)"};
    host_.ServerBalance = WholeUnits(1010);
    game->EnterBlackjack();
    game->BlackjackMouseDown(MouseButton::Left, 200, 300);
    Chip(*game, 3);
    Press(*game, 3);
    EXPECT_TRUE(Enabled(*game, 2));
    Press(*game, 2);
    EXPECT_TRUE(game->Round().Hand(1).Split);
    EXPECT_EQ(game->Round().Hand(1).Cards[1], (TCardValue {1, 4}));
    // 1000 - 10 for the bet is 990, and the split adds a matching 10: 980. Splitting is then
    // disabled.
    EXPECT_EQ(host_.Money, WholeUnits(980));
    EXPECT_FALSE(Enabled(*game, 2));
    // Button 1 doubles the current hand, taking another 10 (970) and leaving hand 1 current.
    Press(*game, 1);
    EXPECT_EQ(game->Round().CurrentHand, 1);
    EXPECT_EQ(host_.Money, WholeUnits(970));
    // Finishing hand 1 starts the dealer.
    Press(*game, 4);
    EXPECT_EQ(host_.Sent, (std::vector<std::string> {"start=bj", "bets=10:0:0", "split", "double", "stand"}));
    EXPECT_TRUE(game->RoundOver());
    EXPECT_EQ(host_.Money, WholeUnits(1010));
}

TEST_F(BlackJackTest, ALostConnectionSaysSoAndShowsTheLastBalanceTheServerStated)
{
    // The server died before it took the bet: the player has what it last stated, not that less
    // the bet, and the table says why it closes (a refusal closes it with the plain message).
    for (const bool sendFails : {true, false}) {
        SCOPED_TRACE(sendFails ? "the send fails" : "no reply comes");
        // Host state is reset on each pass, so the second case does not see the first's messages,
        // sends or money.
        host_.Sent.clear();
        host_.Messages.clear();
        host_.Lost = false;
        host_.Waited = 0;
        host_.Money = WholeUnits(1000);
        auto game = Make(true);
        host_.Replies = {"0:bj"};
        game->EnterBlackjack();
        Chip(*game, 4);
        ASSERT_EQ(host_.Money, WholeUnits(975));
        // With sending working, the only scripted reply is already used up by "0:bj", so the deal
        // waits for a reply that never comes.
        host_.SendWorks = !sendFails;
        Press(*game, 3);
        // Sending is restored so the next pass starts the same way.
        host_.SendWorks = true;
        EXPECT_FALSE(game->Table().Entered());
        // The 25 taken locally is not lost: the money returns to 1000, the last figure the server
        // stated.
        EXPECT_EQ(host_.Money, WholeUnits(1000));
        ASSERT_FALSE(host_.Messages.empty());
        EXPECT_EQ(host_.Messages.back(), "conn_lost");
        EXPECT_GE(host_.Waited, 1000U) << "the message must stay long enough to read";
    }
    // After a settled round the server's new figure is the one kept.
    host_.Messages.clear();
    host_.Lost = false;
    host_.Money = WholeUnits(1000);
    auto game = Make(true);
    host_.Replies = {"0:bj", "0:H4(A1K2)H0(K1A2)", "0:H0(A2)"};
    host_.ServerBalance = WholeUnits(1040);
    game->EnterBlackjack();
    Chip(*game, 4);
    Press(*game, 3);
    ASSERT_TRUE(game->RoundOver());
    // 1040 less the 25 rebet is 1015.
    Press(*game, 8); // rebet: "newgame" goes out, the bet is taken locally
    EXPECT_EQ(host_.Money, WholeUnits(1015));
    Press(*game, 3); // "bets=" goes out, no reply comes
    // After the failure, the money falls back to 1040, the server's last stated balance, not 1015.
    EXPECT_EQ(host_.Money, WholeUnits(1040));
    EXPECT_EQ(host_.Messages.back(), "conn_lost");
}

TEST_F(BlackJackTest, ALostConnectionOrARefusalLeavesTheTable)
{
    // Both when no reply comes and when the server refuses, the table must return to the title
    // exactly once, send "exit" and leave nothing busy.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        host_.Sent.clear();
        host_.ReturnedToTitle = 0;
        host_.Lost = false;
        auto game = Make(true);
        host_.Replies = {"0:bj"};
        if (refused)
            host_.Replies.push_back("1:Not enough money");
        game->EnterBlackjack();
        Chip(*game, 3);
        Press(*game, 3);
        EXPECT_EQ(host_.ReturnedToTitle, 1);
        EXPECT_FALSE(game->Table().Entered());
        EXPECT_EQ(host_.Sent.back(), "exit");
        EXPECT_FALSE(game->Busy());
    }
}

} // namespace
} // namespace korvella
