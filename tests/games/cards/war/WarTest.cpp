// The war table on headless surfaces: clicks drive whole rounds, offline from the shoe and online against
// scripted server replies, and every way of leaving gives back every chip.
#include "games/cards/war/War.h"

#include "games/cards/Chips.h"
#include "games/cards/TableLayout.h"
#include "games/cards/war/WarProtocol.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"

#include <deque>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::MouseButton;
using Lines = std::vector<std::string>;

// Values are 1-based indexes into the panel's probe points.
enum Button { kWar = 1, kDeal = 2, kSurrender = 3, kNewGame = 4, kRebet = 5 };

// A chip's value as a tray index: 1 is $1, 2 is $5, 3 is $10, 4 is $25, 5 is $100.
constexpr int kOne = 1;
// Same 1-based tray indexes as kOne, also used by kTrayClickAreas.
constexpr int kFive = 2;
constexpr int kTen = 3;
constexpr int kTwentyFive = 4;

// Two lines joined by a newline, which Reply splits again. Example: Pair(3, "K3") gives "0:HND=3"
// and "0:CRD=K3".
std::string Pair(int hand, const char* code)
{
    return "0:HND=" + std::to_string(hand) + "\n0:CRD=" + code;
}

// The host fields are reached through references declared after host_, so each test sets scripted
// replies, send failure and balances directly.
class WarTest : public ::testing::Test
{
protected:
    // The quiet host, counting the balance questions asked of the server.
    struct TCountingHost : TNullGameHost {
        // Returns whatever the test put in ServerBalance, as the server's stated balance.
        Amount GetAccount() override
        {
            ++AccountQueries;
            return ServerBalance;
        }
        int AccountQueries = 0;
    };

    // The chip ring is solid red with an all-white mask, so the selector test can look for red
    // pixels where the ring is drawn.
    WarTest()
    {
        testing::SetUpQuietHost(host_, screen_, background_);
        host_.Pictures = testing::TablePictures(WarLayout());
        platform::Bitmap32 selector(56, 56);
        selector.FillRect(platform::Bounds(0, 0, 56, 56), platform::MakeColor32(250, 40, 40));
        platform::Bitmap32 mask(56, 56);
        mask.FillRect(platform::Bounds(0, 0, 56, 56), platform::MakeColor32(255, 255, 255));
        host_.Pictures.insert_or_assign(std::string(kChipRingPicture), selector);
        host_.Pictures.insert_or_assign(std::string(kChipRingMaskPicture), mask);
        host_.Money = WholeUnits(1000);
    }

    // Online is set on the host before the table is made from it.
    std::unique_ptr<TWar> Make(bool online)
    {
        host_.Online = online;
        return std::make_unique<TWar>(host_);
    }

    // Queues the lines of replies written one pair a string.
    void Reply(std::initializer_list<std::string> pairs)
    {
        for (const std::string& pair : pairs) {
            const auto newline = pair.find('\n');
            replies_.push_back(pair.substr(0, newline));
            if (newline != std::string::npos)
                replies_.push_back(pair.substr(newline + 1));
        }
    }

    // Probe points are relative to the panel's hit origin. The move comes before the press, as a
    // real pointer would.
    static void Press(TWar& game, int button)
    {
        const TPoint probe = WarLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = WarLayout().Panel.HitOrigin;
        game.WarMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game.WarMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    }

    static bool Enabled(TWar& game, int button) { return game.Table().Buttons().States().Enabled(button); }

    static void Select(TWar& game, int chip)
    {
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(chip - 1));
        game.WarMouseDown(MouseButton::Left, area.Left + 2, area.Top + 2);
    }

    // Clicks 50 right and 50 above the square's centre rather than on it.
    static void Main(TWar& game, int box, MouseButton button = MouseButton::Left)
    {
        const TPoint at = TWar::MainSquareCentre(box);
        game.WarMouseDown(button, at.X + 50, at.Y - 50);
    }

    // Clicks 25 left and 25 below the tie square's centre.
    static void Tie(TWar& game, int box, MouseButton button = MouseButton::Left)
    {
        const TPoint at = TWar::TieSquareCentre(box);
        game.WarMouseDown(button, at.X - 25, at.Y + 25);
    }

    // Places `main` and `tie` dollars on a box with the chip selected now ($1 chips when both are small).
    static void Bet(TWar& game, int box, int chip, int mainClicks, int tieClicks = 0)
    {
        // The chip is selected first. Each click then adds or removes that chip's value, within
        // the limits ChangedBet keeps.
        Select(game, chip);
        for (int i = 0; i < mainClicks; ++i)
            Main(game, box);
        for (int i = 0; i < tieClicks; ++i)
            Tie(game, box);
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    TCountingHost host_;
    std::vector<std::string>& sent_ = host_.Sent;
    std::deque<std::string>& replies_ = host_.Replies;
    bool& sendWorks_ = host_.SendWorks;
    bool& lost_ = host_.Lost;
    bool& tick_ = host_.TickOn;
    int& returnedToTitle_ = host_.ReturnedToTitle;
    int& accountQueries_ = host_.AccountQueries;
    Amount& balance_ = host_.Money;
    Amount& serverBalance_ = host_.ServerBalance;
};

// Before any bet the first chip is selected and Deal is disabled.
TEST_F(WarTest, BetsFollowTheSelectedChipAndTheLimits)
{
    auto game = Make(false);
    game->EnterWar();
    EXPECT_TRUE(tick_);
    EXPECT_EQ(game->Phase(), TWarPhase::Betting);
    EXPECT_EQ(game->SelectedChip(), 1);
    EXPECT_FALSE(Enabled(*game, kDeal));

    // A tie bet waits for its main bet.
    Tie(*game, 2);
    EXPECT_EQ(game->OnTable().Tie[1], 0);
    // Three clicks of 25: 25, 50, and a third refused at the limit.
    Bet(*game, 2, kTwentyFive, 3);
    EXPECT_EQ(game->SelectedChip(), kTwentyFive);
    // 75 would pass the limit of 50.
    EXPECT_EQ(game->OnTable().Main[1], 50);
    Bet(*game, 2, kFive, 0, 2);
    EXPECT_EQ(game->OnTable().Tie[1], 10);
    // 50 main and two $5 tie chips: 1000 - 60 = 940.
    EXPECT_EQ(balance_, WholeUnits(940));
    EXPECT_TRUE(Enabled(*game, kDeal));

    // Taking the whole main bet off returns its tie bet with it.
    Select(*game, kTwentyFive);
    Main(*game, 2, MouseButton::Right);
    Main(*game, 2, MouseButton::Right);
    EXPECT_EQ(game->OnTable().Main[1], 0);
    EXPECT_EQ(game->OnTable().Tie[1], 0);
    EXPECT_EQ(balance_, WholeUnits(1000));
    EXPECT_FALSE(Enabled(*game, kDeal));
}

// Online, entering sends "start=war" before any bet.
TEST_F(WarTest, ThreeBoxesSendOneBetAndReadEightLines)
{
    auto game = Make(true);
    game->EnterWar();
    EXPECT_EQ(sent_, (Lines {"start=war"}));
    Bet(*game, 1, kTen, 1);
    Bet(*game, 3, kFive, 1, 1);
    Bet(*game, 5, kOne, 2);
    // Dealer 9: box 1 loses on a 5, box 3 wins on a king, box 5 wins on an ace.
    Reply({Pair(0, "91"), Pair(1, "52"), Pair(3, "K3"), Pair(5, "A4")});
    // Stake 10 + 5 + 5 + 2 = 22. Box 3's 5 doubles to 10 and box 5's 2 to 4; box 3's tie bet is
    // lost. 1000 - 22 + 14 = 992.
    serverBalance_ = WholeUnits(1000 - 22 + 10 + 4);
    Press(*game, kDeal);
    EXPECT_EQ(sent_.back(), "bet=10:0:5:0:2|0:0:5:0:0");
    EXPECT_TRUE(replies_.empty());
    EXPECT_EQ(game->Phase(), TWarPhase::RoundOver);
    EXPECT_EQ(game->OnTable(), (TWarBets {{0, 0, 10, 0, 4}, {}}));
    // The server paid the round: its balance is the one shown, and clearing adds nothing again.
    EXPECT_EQ(balance_, serverBalance_);
    // "newgame" clears the results, which the server already paid, so the balance stays the
    // server's.
    Press(*game, kNewGame);
    EXPECT_EQ(sent_.back(), "newgame");
    EXPECT_EQ(balance_, serverBalance_);
    EXPECT_EQ(game->Phase(), TWarPhase::Betting);
}

TEST_F(WarTest, ATieBetOfFiveShowsFiftyAndSurrenderCreditsItWithHalfTheBet)
{
    auto game = Make(true);
    game->EnterWar();
    Bet(*game, 2, kTen, 1);
    Bet(*game, 2, kFive, 0, 1);
    Reply({Pair(0, "Q1"), Pair(2, "Q2")});
    Press(*game, kDeal);
    EXPECT_EQ(game->Phase(), TWarPhase::WarDecisions);
    EXPECT_TRUE(game->Busy());
    EXPECT_EQ(game->OnTable().Tie[1], 50);
    EXPECT_EQ(game->CurrentBox(), 2);
    EXPECT_TRUE(Enabled(*game, kWar));
    EXPECT_TRUE(Enabled(*game, kSurrender));
    // 10 main and 5 tie taken: 1000 - 15 = 985.
    EXPECT_EQ(balance_, WholeUnits(985));

    // The table sends "fail" for a surrender and reads "0:FAIL" back. 985 + 5 (half of 10) + 50
    // (the tie figure) = 1040.
    Reply({"0:FAIL"});
    serverBalance_ = WholeUnits(1040);
    Press(*game, kSurrender);
    EXPECT_EQ(sent_.back(), "fail");
    EXPECT_EQ(game->Phase(), TWarPhase::RoundOver);
    EXPECT_EQ(balance_, WholeUnits(1040));
    EXPECT_FALSE(game->Busy());
}

TEST_F(WarTest, WarOnTenTakesTenMoreAndLeavesThirtyOrClears)
{
    struct Case {
        const char* warCard;
        int left;
    };
    // Each case starts from 1000 with a fresh table. 10 staked and 10 more at war leaves 980, plus
    // whatever stays on box 4.
    for (const Case c : {Case {"K4", 30}, Case {"T4", 30}, Case {"93", 0}}) {
        balance_ = WholeUnits(1000);
        auto game = Make(true);
        game->EnterWar();
        Bet(*game, 4, kTen, 1);
        Reply({Pair(0, "T1"), Pair(4, "T2")});
        Press(*game, kDeal);
        // A first war reads the dealer's war pair and then the box's.
        Reply({Pair(0, "T3"), Pair(4, c.warCard)});
        serverBalance_ = WholeUnits(980 + c.left);
        Press(*game, kWar);
        EXPECT_EQ(sent_.back(), "war");
        EXPECT_EQ(game->OnTable().Main[3], c.left) << c.warCard;
        EXPECT_EQ(game->Phase(), TWarPhase::RoundOver);
        EXPECT_EQ(balance_, serverBalance_);
        game->LeaveWar();
    }
}

// 10 on box 1 and 20 on box 5 both tie the 8. The first war brings the dealer's jack, which box
// 1's 9 loses to.
TEST_F(WarTest, TwoBoxesAtWarShareTheDealersWarCard)
{
    auto game = Make(true);
    game->EnterWar();
    Bet(*game, 1, kTen, 1);
    Bet(*game, 5, kTen, 2);
    Reply({Pair(0, "81"), Pair(1, "82"), Pair(5, "83")});
    Press(*game, kDeal);
    EXPECT_EQ(game->CurrentBox(), 1);
    Reply({Pair(0, "J1"), Pair(1, "92")});
    Press(*game, kWar);
    EXPECT_EQ(game->Round().DealerWarCard(), (TCardValue {10, 1}));
    EXPECT_EQ(game->CurrentBox(), 5);
    // The second war reads the box's pair alone.
    Reply({Pair(5, "J4")});
    // Stakes 30, wars 10 + 20 = 30, and box 5's jack equals the dealer's jack, tripling 20 to 60.
    serverBalance_ = WholeUnits(1000 - 30 - 30 + 60);
    Press(*game, kWar);
    EXPECT_TRUE(replies_.empty());
    EXPECT_EQ(game->OnTable().Main[0], 0);
    EXPECT_EQ(game->OnTable().Main[4], 60);
    EXPECT_EQ(balance_, serverBalance_);
}

TEST_F(WarTest, AWarTheBalanceCannotCoverSurrendersByItself)
{
    // 25 main and 5 tie take the whole 30. After the tie at 6 the war's 25 cannot be staked, so
    // the deal itself sends "fail" and reads the queued "0:FAIL".
    balance_ = WholeUnits(30);
    auto game = Make(true);
    game->EnterWar();
    Bet(*game, 3, kTwentyFive, 1);
    Bet(*game, 3, kFive, 0, 1);
    Reply({Pair(0, "61"), Pair(3, "62"), "0:FAIL"});
    // Half of 25 and the tie bet's 50.
    serverBalance_ = 625000;
    Press(*game, kDeal);
    EXPECT_EQ(sent_.back(), "fail");
    EXPECT_EQ(game->Phase(), TWarPhase::RoundOver);
    EXPECT_EQ(balance_, serverBalance_);
}

TEST_F(WarTest, AnUnreadableOrMissingCardLeavesTheTable)
{
    // Each reply fails differently: a half pair, an unreadable card, a card for box 2 which has no
    // bet, or a refusal.
    for (const Lines& reply :
        {Lines {"0:HND=0", "0:CRD=K3", "0:HND=1"}, Lines {"0:HND=0", "0:CRD=K3", "0:HND=1", "0:CRD=X3"},
            Lines {"0:HND=0", "0:CRD=K3", "0:HND=2", "0:CRD=A3"}, Lines {"1:Not allowed now"}}) {
        sent_.clear();
        replies_.assign(reply.begin(), reply.end());
        // lost_ is reset, so each case starts with the host's connection not marked lost.
        lost_ = false;
        balance_ = WholeUnits(1000);
        serverBalance_ = WholeUnits(990);
        const int left = returnedToTitle_;
        auto game = Make(true);
        game->EnterWar();
        Bet(*game, 1, kTen, 1);
        Press(*game, kDeal);
        EXPECT_EQ(returnedToTitle_, left + 1) << reply.size();
        EXPECT_FALSE(game->Table().Entered());
        EXPECT_EQ(sent_.back(), "exit");
        // Drops any lines the table left unread before the next case.
        replies_.clear();
    }
}

TEST_F(WarTest, ALostConnectionSaysSoAndShowsTheLastBalanceTheServerStated)
{
    std::vector<std::string>& messages = host_.Messages;
    // The server died before it took the bet: the player has what it last stated, not that less
    // the bet (nor that plus chips given back), and the table says why it closes.
    for (const bool sendFails : {true, false}) {
        // Either the send itself fails, or it goes out and no reply is queued, so none comes.
        SCOPED_TRACE(sendFails ? "the send fails" : "no reply comes");
        replies_.clear();
        messages.clear();
        lost_ = false;
        host_.Waited = 0;
        balance_ = WholeUnits(1000);
        serverBalance_ = WholeUnits(1000);
        const int left = returnedToTitle_;
        auto game = Make(true);
        game->EnterWar();
        Bet(*game, 1, kTen, 1, 1);
        ASSERT_EQ(balance_, WholeUnits(980));
        // Only the deal's send is made to fail; later sends, such as the exit, work again.
        sendWorks_ = !sendFails;
        Press(*game, kDeal);
        sendWorks_ = true;
        EXPECT_FALSE(game->Table().Entered());
        EXPECT_EQ(returnedToTitle_, left + 1);
        EXPECT_EQ(balance_, WholeUnits(1000));
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "conn_lost");
        // Waited is what the host was asked to wait while the message showed.
        EXPECT_GE(host_.Waited, 1000U) << "the message must stay long enough to read";
    }
    // After a paid round the server's new figure is the one kept, also when the connection goes
    // in the middle of a war.
    replies_.clear();
    messages.clear();
    lost_ = false;
    balance_ = WholeUnits(1000);
    auto game = Make(true);
    game->EnterWar();
    Bet(*game, 1, kTen, 1);
    Reply({Pair(0, "61"), Pair(1, "K1")});
    serverBalance_ = WholeUnits(1010);
    Press(*game, kDeal);
    // 6 against a king: 10 doubles to 20, and the server states 1010.
    ASSERT_EQ(game->Phase(), TWarPhase::RoundOver);
    ASSERT_EQ(balance_, WholeUnits(1010));
    Press(*game, kNewGame);
    Bet(*game, 1, kTen, 1);
    Reply({Pair(0, "61"), Pair(1, "62")});
    Press(*game, kDeal);
    ASSERT_EQ(game->Phase(), TWarPhase::WarDecisions);
    // The new bet of 10 brought the shown balance down, yet after the loss 1010, the server's last
    // figure, is shown again.
    Press(*game, kWar); // "war" goes out, no reply comes
    EXPECT_FALSE(game->Table().Entered());
    EXPECT_EQ(balance_, WholeUnits(1010));
    EXPECT_EQ(messages.back(), "conn_lost");
    // A refusal is no lost connection: the plain leave message.
    replies_ = {"1:Not allowed now"};
    lost_ = false;
    auto refused = Make(true);
    refused->EnterWar();
    Bet(*refused, 1, kTen, 1);
    Press(*refused, kDeal);
    EXPECT_FALSE(refused->Table().Entered());
    EXPECT_EQ(messages.back(), "inf8");
}

// Each block makes a fresh table from the same host, so the balance carries over from block to
// block.
TEST_F(WarTest, LeavingGivesBackEveryChipOnTheTable)
{
    // Betting: main and tie bets return.
    {
        auto game = Make(false);
        game->EnterWar();
        Bet(*game, 1, kTen, 1, 1);
        EXPECT_EQ(balance_, WholeUnits(980));
        game->LeaveWar();
        EXPECT_EQ(balance_, WholeUnits(1000));
    }
    // A finished offline round: its results return.
    {
        auto game = Make(false);
        game->EnterWar();
        // Five $10 clicks on box 2, so 50, the main bet limit.
        Bet(*game, 2, kTen, 5);
        Press(*game, kDeal);
        while (game->Phase() == TWarPhase::WarDecisions)
            Press(*game, kSurrender);
        // Whatever the shoe dealt, after every war is surrendered the results are what remain on
        // the table.
        const Amount onTable = WarStake(game->OnTable());
        const Amount before = balance_;
        game->LeaveWar();
        EXPECT_EQ(balance_, before + onTable);
    }
    // Online: the server's balance after "exit" is the one shown.
    {
        auto game = Make(true);
        game->EnterWar();
        Bet(*game, 1, kTen, 1);
        // The 10 bet is never sent; the shown 1000 comes from the server after "exit".
        serverBalance_ = WholeUnits(1000);
        game->LeaveWar();
        EXPECT_EQ(sent_.back(), "exit");
        EXPECT_EQ(balance_, WholeUnits(1000));
    }
}

// The cards come from the offline shoe, so the outcomes are not fixed. The books are kept from the
// table's own figures: each war costs the main bet again, each surrender returns half the main bet
// plus the tie figure.
TEST_F(WarTest, OfflineRoundsKeepEveryChipAccountedFor)
{
    auto game = Make(false);
    game->EnterWar();
    Amount expected = balance_;
    for (int round = 0; round < 40; ++round) {
        if (round == 0) {
            // 10 on box 1, 3 main and 2 tie on box 3 in $1 chips, and 5 and 5 on box 5: 25 a
            // round.
            Bet(*game, 1, kTen, 1, 0);
            Bet(*game, 3, kOne, 3, 2);
            Bet(*game, 5, kFive, 1, 1);
        } else {
            // Rebet places the same bets. The previous round's results were already added to
            // expected, so the balance is checked after the new stake.
            Press(*game, kRebet);
        }
        expected -= WholeUnits(10 + 3 + 2 + 5 + 5);
        ASSERT_EQ(balance_, expected);
        Press(*game, kDeal);
        bool war = true;
        while (game->Phase() == TWarPhase::WarDecisions) {
            const int box = game->CurrentBox();
            const TWarBox before = game->Round().Box(box);
            Press(*game, war ? kWar : kSurrender);
            expected += war ? -WholeUnits(before.Main) : SurrenderRefund(before.Main, before.Tie);
            war = !war;
        }
        ASSERT_EQ(game->Phase(), TWarPhase::RoundOver);
        ASSERT_EQ(balance_, expected);
        // The results left on the table come back at the next Rebet or New Game.
        expected += WarStake(game->OnTable());
    }
    Press(*game, kNewGame);
    EXPECT_EQ(balance_, expected);
}

// 10 main and 5 tie on box 2, both surrendered, so the table is empty before the rebets.
TEST_F(WarTest, RebetPlacesATieBetOnlyBesideItsMainBet)
{
    auto game = Make(false);
    game->EnterWar();
    Bet(*game, 2, kTen, 1);
    Bet(*game, 2, kFive, 0, 1);
    Press(*game, kDeal);
    while (game->Phase() == TWarPhase::WarDecisions)
        Press(*game, kSurrender);
    Press(*game, kNewGame);
    // Only 9 left: the main bet of 10 cannot go back, so neither can its tie bet of 5.
    balance_ = WholeUnits(9);
    Press(*game, kRebet);
    EXPECT_EQ(game->OnTable(), TWarBets {});
    EXPECT_EQ(balance_, WholeUnits(9));
    // 12 covers the main bet of 10 but not the tie bet of 5 as well, so only the main bet goes
    // back.
    balance_ = WholeUnits(12);
    Press(*game, kRebet);
    EXPECT_EQ(game->OnTable(), (TWarBets {{0, 10, 0, 0, 0}, {}}));
}

TEST_F(WarTest, TheChipSelectorMarksTheChosenChip)
{
    auto game = Make(false);
    game->EnterWar();
    // The red ring must be drawn at the chosen chip. At 25 pixels right of the previous chip's
    // centre it must no longer be red.
    for (int chip = 1; chip <= kTrayChips; ++chip) {
        Select(*game, chip);
        const TPoint centre = TWar::ChipSelectorCentre(chip);
        EXPECT_EQ(screen_.Pixel(centre.X, centre.Y), platform::ToRgb565(250, 40, 40)) << chip;
        if (chip > 1) {
            const TPoint before = TWar::ChipSelectorCentre(chip - 1);
            EXPECT_NE(screen_.Pixel(before.X + 25, before.Y), platform::ToRgb565(250, 40, 40)) << chip;
        }
    }
}

} // namespace
} // namespace korvella
