// The Caribbean stud table on headless surfaces: clicks drive whole rounds, offline from the table's own
// deck and online against scripted server replies, including refusals, hostile lines and a resumed round.
#include "games/cards/caribbean/CPoker.h"

#include "games/cards/Chips.h"
#include "games/cards/TableLayout.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"

#include <deque>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::MouseButton;

// Panel button numbers are 1-based; Press looks up probe point button - 1.
enum Button { kNewGame = 1, kRebet = 2, kDeal = 3, kExchange = 4, kFold = 5, kCall = 6 };

// The rank is its 1-based position in kRankCharacters, and the suit is stored as given.
constexpr TCardValue Card(char rank, int suit)
{
    return {static_cast<std::uint8_t>(kRankCharacters.find(rank) + 1), static_cast<std::uint8_t>(suit)};
}

class CPokerTest : public ::testing::Test
{
protected:
    // The quiet host, counting the balance questions asked of the server.
    struct TCountingHost : TNullGameHost {
        // Each balance question is counted and answered with ServerBalance, which the tests set
        // beforehand.
        Amount GetAccount() override
        {
            ++AccountQueries;
            return ServerBalance;
        }
        int AccountQueries = 0;
    };

    CPokerTest()
    {
        testing::SetUpQuietHost(host_, screen_, background_);
        // Voices are on, as one test looks for spoken results among the recorded sounds.
        host_.Voices = true;
        host_.Player = "Annabel";
        host_.Money = WholeUnits(1000);
    }

    // Online is set on the shared host before the table is built; the seed fixes the offline deck,
    // so seed 5 deals the same cards on every run.
    std::unique_ptr<TCPoker> Make(bool online, std::uint64_t seed = 5)
    {
        host_.Online = online;
        return std::make_unique<TCPoker>(host_, std::make_unique<TSeededRandom>(seed));
    }

    static void Press(TCPoker& game, int button)
    {
        const TPoint probe
            = CaribbeanPokerLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        // Probe points are relative to the panel's hit origin, and the pointer moves there before
        // the left press.
        const TPoint origin = CaribbeanPokerLayout().Panel.HitOrigin;
        game.CaribbeanMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game.CaribbeanMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    }

    static bool Enabled(TCPoker& game, int button) { return game.Table().Buttons().States().Enabled(button); }

    // A tray chip: 1 is $1, 2 is $5, 3 is $10, 4 is $25, 5 is $100.
    static void Chip(TCPoker& game, int chip, MouseButton button = MouseButton::Left)
    {
        // The click lands 2 pixels inside the area's top-left corner; chip 0, or one past the
        // tray, throws from at().
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(chip - 1));
        game.CaribbeanMouseDown(button, area.Left + 2, area.Top + 2);
    }

    // A click on the player's card column 1..5.
    static void Choose(TCPoker& game, int column)
    {
        // Columns sit 60 pixels apart at height 390.
        static constexpr std::array<int, 5> kX {280, 340, 400, 460, 520};
        game.CaribbeanMouseDown(MouseButton::Left, kX.at(static_cast<std::size_t>(column - 1)), 390);
    }

    bool Played(const std::string& sound) const
    {
        // Only entries recorded as the name followed by ":0" count as played.
        const std::string once = sound + ":0";
        return std::find(host_.Sounds.begin(), host_.Sounds.end(), once) != host_.Sounds.end();
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    TCountingHost host_;
    // These references into host_ are declared below it, so they bind after host_ is constructed;
    // tests read and set host state through them.
    std::vector<std::string>& sent_ = host_.Sent;
    std::deque<std::string>& replies_ = host_.Replies;
    std::vector<std::string>& messages_ = host_.Messages;
    bool& lost_ = host_.Lost;
    Amount& money_ = host_.Money;
    Amount& serverBalance_ = host_.ServerBalance;
    int& accountQueries_ = host_.AccountQueries;
    int& returnedToTitle_ = host_.ReturnedToTitle;
};

TEST_F(CPokerTest, OfflineRoundWithTwoExchangesAndACallPaysByTheRules)
{
    auto game = Make(false);
    game->EnterCaribbean();
    EXPECT_EQ(game->Phase(), CaribbeanPhase::Betting);
    EXPECT_FALSE(Enabled(*game, kDeal));
    // Chip 4 antes $25, taken from the money at once: 1000 − 25 = 975.
    Chip(*game, 4);
    EXPECT_EQ(game->Ante(), 25);
    EXPECT_EQ(money_, WholeUnits(975));
    // Dealing sets the exchange number to 1; Call and Fold come on, while Exchange stays off until
    // a card is chosen.
    Press(*game, kDeal);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Playing);
    EXPECT_EQ(game->ExchangeCount(), 1);
    for (const TCardValue card : game->PlayerCards())
        EXPECT_TRUE(IsFace(card));
    EXPECT_EQ(game->DealerFaceDown(), (std::array<bool, 5> {false, true, true, true, true}));
    EXPECT_TRUE(Enabled(*game, kCall) && Enabled(*game, kFold) && !Enabled(*game, kExchange));

    // One card chosen: the first exchange costs the ante for it.
    const TCardValue first = game->PlayerCards()[0];
    Choose(*game, 1);
    EXPECT_TRUE(game->Chosen()[0]);
    EXPECT_EQ(game->Label(), "change cost: $25");
    // While a card is chosen, only the exchange can be pressed.
    EXPECT_FALSE(Enabled(*game, kCall) || Enabled(*game, kFold));
    Press(*game, kExchange);
    // 975 − 25 = 950 for the one card.
    EXPECT_EQ(money_, WholeUnits(950));
    EXPECT_EQ(game->ExchangeCount(), 2);
    EXPECT_NE(game->PlayerCards()[0], first);
    EXPECT_FALSE(game->Chosen()[0]);

    // Two cards at the second exchange: twice the ante each.
    Choose(*game, 2);
    Choose(*game, 5);
    EXPECT_EQ(game->Label(), "change cost: $100");
    Press(*game, kExchange);
    // Two cards × 2 × 25 = 100, which leaves 850.
    EXPECT_EQ(money_, WholeUnits(850));
    EXPECT_EQ(game->ExchangeCount(), 3);
    // After two exchanges the columns do nothing and the exchange stays off.
    Choose(*game, 3);
    EXPECT_FALSE(game->Chosen()[2]);
    EXPECT_FALSE(Enabled(*game, kExchange));

    Press(*game, kCall);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Settled);
    const TCaribbeanResult player = EvaluateCaribbean(game->PlayerCards());
    const TCaribbeanResult dealer = EvaluateCaribbean(game->DealerCards());
    // The call costs twice the ante, 850 − 50 = 800, and the evaluated hands decide what comes
    // back on top.
    EXPECT_EQ(money_, WholeUnits(800 + CaribbeanReturn(player, dealer, 25)));
    EXPECT_EQ(game->PlayerPicture(), CaribbeanPictureNumber(player.Rank, false));
    EXPECT_EQ(game->DealerPicture(), CaribbeanPictureNumber(dealer.Rank, true));
    EXPECT_EQ(game->DealerFaceDown(), (std::array<bool, 5> {}));
    EXPECT_EQ(game->Ante(), 0);
    EXPECT_TRUE(Played("v_youwin") || Played("v_dealerwins") || Played("v_push"));
    // An offline round sends nothing to the server.
    EXPECT_TRUE(sent_.empty());
    // Rebet deals the same ante again after sweeping the old hand away.
    Press(*game, kRebet);
    EXPECT_EQ(game->Phase(), CaribbeanPhase::Betting);
    EXPECT_EQ(game->Ante(), 25);
}

TEST_F(CPokerTest, DealNeedsTwiceTheAnteLeftAndRebetThreeTimes)
{
    // $299 less a $100 ante leaves 199, short of the 200 the call would need, so Deal does
    // nothing.
    money_ = WholeUnits(299);
    auto game = Make(false);
    game->EnterCaribbean();
    Chip(*game, 5);
    EXPECT_EQ(money_, WholeUnits(199));
    Press(*game, kDeal);
    EXPECT_EQ(game->Phase(), CaribbeanPhase::Betting);
    money_ = WholeUnits(200);
    Press(*game, kDeal);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Playing);
    // Folding forfeits the ante, so the money stays at 200.
    Press(*game, kFold);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Settled);
    EXPECT_EQ(game->Label(), "Annabel fold");
    EXPECT_EQ(money_, WholeUnits(200));
    // Rebet of 100 asks for 300.
    EXPECT_FALSE(Enabled(*game, kRebet));
    // New game returns to betting with no ante placed and the last bet shown.
    Press(*game, kNewGame);
    EXPECT_EQ(game->Phase(), CaribbeanPhase::Betting);
    EXPECT_EQ(game->Label(), "last bet: $100");
    money_ = WholeUnits(300);
    // With 300 now held, pressing New game a second time turns Rebet on; before that, the pointer
    // moves to 0,0.
    game->CaribbeanMouseMove(0, 0);
    Press(*game, kNewGame);
    EXPECT_TRUE(Enabled(*game, kRebet));
}

TEST_F(CPokerTest, ExchangeIsRefusedWhenItWouldLeaveTheCallUnpaid)
{
    money_ = WholeUnits(400);
    auto game = Make(false);
    game->EnterCaribbean();
    Chip(*game, 5);
    Press(*game, kDeal);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Playing);
    // 300 left: one card costs 100 and the call 200.
    Choose(*game, 1);
    EXPECT_TRUE(Enabled(*game, kExchange));
    // Two cards would cost 200, leaving 100 for a 200 call, so Exchange goes off.
    Choose(*game, 2);
    EXPECT_FALSE(Enabled(*game, kExchange));
    // Pressing the disabled Exchange changes nothing: the table stays at exchange 1 with $300.
    Press(*game, kExchange);
    EXPECT_EQ(game->ExchangeCount(), 1);
    EXPECT_EQ(money_, WholeUnits(300));
}

TEST_F(CPokerTest, OnlineRoundReadsTheRepliesAndTakesTheServersBalance)
{
    // The replies answer in order: the table start, the deal with only the dealer's first card
    // shown, the one-card exchange, and the dealer's reveal.
    replies_ = {"0:cp", "0:H(A1K2937421) D(Q3XXXXXXXX)", "0:H(A3)", "0:D(Q45231T2)"};
    serverBalance_ = WholeUnits(1234);
    auto game = Make(true);
    game->EnterCaribbean();
    Chip(*game, 3);
    Press(*game, kDeal);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Playing);
    EXPECT_EQ(game->PlayerCards(),
        (TCaribbeanHand {Card('A', 1), Card('K', 2), Card('9', 3), Card('7', 4), Card('2', 1)}));
    // XX in the deal reply becomes a card back.
    EXPECT_EQ(game->DealerCards()[0], Card('Q', 3));
    EXPECT_EQ(game->DealerCards()[1], kCardBack);
    Choose(*game, 5);
    Press(*game, kExchange);
    EXPECT_EQ(game->PlayerCards()[4], Card('A', 3));
    Press(*game, kCall);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Settled);
    EXPECT_EQ(game->DealerCards(),
        (TCaribbeanHand {Card('Q', 3), Card('Q', 4), Card('5', 2), Card('3', 1), Card('T', 2)}));
    // A pair of aces beats the queens: 40 + 20 back for the 10 + 20 staked.
    EXPECT_EQ(game->Label(), "Player win : $60");
    // The change command carries one flag per column, here set only for column 5.
    EXPECT_EQ(sent_, (std::vector<std::string> {"start=cp", "ante=10", "change=00001", "call"}));
    // After the call, the server's 1234 replaces the table's own figure, from a single balance
    // query.
    EXPECT_EQ(money_, WholeUnits(1234));
    EXPECT_EQ(accountQueries_, 1);
}

TEST_F(CPokerTest, RefusedDealGivesTheAnteBackAndTakesTheServersBalance)
{
    // The reply starting with 1: refuses the deal.
    replies_ = {"0:cp", "1:Not enough money"};
    serverBalance_ = WholeUnits(990);
    auto game = Make(true);
    game->EnterCaribbean();
    Chip(*game, 3);
    EXPECT_EQ(money_, WholeUnits(990));
    Press(*game, kDeal);
    EXPECT_EQ(game->Phase(), CaribbeanPhase::Betting);
    EXPECT_EQ(game->Ante(), 0);
    // Chip 3 took $10 down to 990; the refused ante comes back, and then the server's 990 replaces
    // it through one query.
    EXPECT_EQ(money_, WholeUnits(990));
    EXPECT_EQ(accountQueries_, 1);
    EXPECT_EQ(returnedToTitle_, 0);
    // A call refused in the middle of a round leaves the table: the server's round is resumed later.
    replies_ = {"0:H(A1K2937421) D(Q3XXXXXXXX)", "1:Not allowed now"};
    Chip(*game, 3);
    Press(*game, kDeal);
    Press(*game, kCall);
    // The refused call leaves the table once.
    EXPECT_EQ(returnedToTitle_, 1);
    EXPECT_FALSE(game->Table().Entered());
}

TEST_F(CPokerTest, ALostConnectionSaysSoAndShowsTheLastBalanceTheServerStated)
{
    const std::string deal = "0:H(A1K2937421) D(Q3XXXXXXXX)";
    const std::string reveal = "0:D(Q45231T2)";
    // The server died before it took the ante: the player has what it last stated, not that less
    // the ante, and the table says why it closes.
    for (const bool sendFails : {true, false}) {
        SCOPED_TRACE(sendFails ? "the send fails" : "no reply comes");
        replies_ = {"0:cp"};
        messages_.clear();
        lost_ = false;
        // Waited is reset so each pass measures its own pause.
        host_.Waited = 0;
        money_ = WholeUnits(1000);
        auto game = Make(true);
        game->EnterCaribbean();
        Chip(*game, 3);
        ASSERT_EQ(money_, WholeUnits(990));
        // With SendWorks false, the ante's send fails; when it stays true, no reply is scripted
        // after 0:cp.
        host_.SendWorks = !sendFails;
        Press(*game, kDeal);
        // SendWorks is restored at once so later sends in the test succeed.
        host_.SendWorks = true;
        EXPECT_FALSE(game->Table().Entered());
        EXPECT_EQ(money_, WholeUnits(1000));
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.back(), "conn_lost");
        EXPECT_GE(host_.Waited, 1000U) << "the message must stay long enough to read";
    }
    // These are the returns to the title so far; the two passes below must add exactly two.
    const int left = returnedToTitle_;
    // A fold's reply settles the round without a balance: the server holds what the table shows
    // then. After a call the server's new figure is the one kept.
    for (const bool called : {false, true}) {
        SCOPED_TRACE(called ? "after a call" : "after a fold");
        replies_ = {"0:cp", deal, reveal};
        messages_.clear();
        lost_ = false;
        money_ = WholeUnits(1000);
        serverBalance_ = WholeUnits(1234);
        auto game = Make(true);
        game->EnterCaribbean();
        Chip(*game, 3);
        Press(*game, kDeal);
        Press(*game, called ? kCall : kFold);
        ASSERT_EQ(game->Phase(), CaribbeanPhase::Settled);
        const Amount settled = money_;
        // A fold takes no balance query, so 1000 − 10 = 990 stays; a call takes the server's 1234.
        EXPECT_EQ(settled, called ? WholeUnits(1234) : WholeUnits(990));
        Press(*game, kNewGame);
        Chip(*game, 3);
        EXPECT_EQ(money_, settled - WholeUnits(10));
        Press(*game, kDeal); // "ante=" goes out, no reply comes
        EXPECT_FALSE(game->Table().Entered());
        EXPECT_EQ(money_, settled);
        EXPECT_EQ(messages_.back(), "conn_lost");
    }
    EXPECT_EQ(returnedToTitle_, left + 2);
    // A refusal is no lost connection: the plain leave message.
    replies_ = {"0:cp", deal, "1:Not allowed now"};
    messages_.clear();
    lost_ = false;
    auto game = Make(true);
    game->EnterCaribbean();
    Chip(*game, 3);
    Press(*game, kDeal);
    Press(*game, kCall);
    EXPECT_FALSE(game->Table().Entered());
    EXPECT_EQ(messages_.back(), "inf8");
}

TEST_F(CPokerTest, HostileCardsDrawAsBacksAndNeverAsAHand)
{
    // The player line holds a rank Z, suits 0 and 5 and only three cards; the dealer line holds a
    // single card.
    replies_ = {"0:cp", "0:H(Z1K0A5) D(Q3)"};
    auto game = Make(true);
    game->EnterCaribbean();
    Chip(*game, 3);
    Press(*game, kDeal);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Playing);
    for (const TCardValue card : game->PlayerCards())
        EXPECT_EQ(card, kCardBack);
    // Backs evaluate to no hand at all.
    EXPECT_EQ(EvaluateCaribbean(game->PlayerCards()).Rank, kCaribbeanNothing);
}

TEST_F(CPokerTest, ResumesARoundAndRefusesAnImpossibleOne)
{
    // A reply starting with 2: resumes a round in play: CHG=0 reads as exchange 1, and A=10 sets
    // both the ante and the last ante.
    replies_ = {"2:CP CHG=0 A=10 H(A1K2937421) D(Q3XXXXXXXX)"};
    auto game = Make(true);
    game->EnterCaribbean();
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Playing);
    EXPECT_EQ(game->ExchangeCount(), 1);
    EXPECT_EQ(game->Ante(), 10);
    EXPECT_EQ(game->LastAnte(), 10);
    EXPECT_EQ(game->PlayerCards()[0], Card('A', 1));
    EXPECT_EQ(game->DealerFaceDown(), (std::array<bool, 5> {false, true, true, true, true}));
    game->LeaveCaribbean();

    // The same resumed round with an ante of 400 is refused: entering throws and the table stays
    // closed.
    replies_ = {"2:CP CHG=1 A=400 H(A1K2937421) D(Q3XXXXXXXX)"};
    auto refused = Make(true);
    EXPECT_THROW(refused->EnterCaribbean(), std::runtime_error);
    EXPECT_FALSE(refused->Table().Entered());
}

TEST_F(CPokerTest, BigWinStackShowsAsManyChipsAsItCanAndTheExactAmount)
{
    // Three $100 chips ante 300 and the call adds 600, so the server balance takes off 900.
    money_ = WholeUnits(100000);
    replies_ = {"0:cp", "0:H(A4K4Q4J4T4) D(2131XXXXXXXX)", "0:D(32415161)"};
    serverBalance_ = WholeUnits(100000 - 900 + 61200);
    auto game = Make(true);
    game->EnterCaribbean();
    for (int i = 0; i < 3; ++i)
        Chip(*game, 5);
    Press(*game, kDeal);
    // The royal flush returns 600 × 100 = 60000 on the call, 300 on the ante and the 900 staked,
    // 61200 in all.
    Press(*game, kCall);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Settled);
    EXPECT_EQ(game->PlayerPicture(), 10);
    // A pair of deuces qualifies; the royal flush pays 100 to 1 on the call.
    EXPECT_EQ(game->Label(), "Player win : $61200");
    // 2 × 300 × 100 = 60000, the call's win at 100 to 1, still splits into no more chips than a
    // stack can show.
    EXPECT_LE(SplitChips(2LL * 300 * 100).size(), static_cast<std::size_t>(kMaxStackChips));
}

} // namespace
} // namespace korvella
