// The roulette table headless: the generated pictures from the resource archive, a quiet host, and a wheel
// stand-in that lands the ball at once. Chips are placed and taken by clicks at the spots' anchors, spins
// are settled offline and against scripted replies, and the faults the table must not have are provoked.
#include "tests/games/machines/roulette/RouletteTestKit.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::MouseButton;
using testing::TRouletteTableTest;

// Each spot's anchor from SpotScreenPoint must map back to the same spot through FindBetSpot.
// FindBetSpot answers 0 for a point with no spot, tried here one pixel left of the pick map's
// origin and at (799, 140).
TEST_F(TRouletteTableTest, EveryAnchorFindsItsSpotInThePickMap)
{
    Enter();
    for (int spot = 1; spot <= kBetSpotCount; ++spot) {
        const TScreenPoint at = TRoulette::SpotScreenPoint(spot);
        EXPECT_EQ(table.FindBetSpot(at.X, at.Y), spot);
    }
    EXPECT_EQ(table.FindBetSpot(kPickMapOrigin.X - 1, 300), 0);
    EXPECT_EQ(table.FindBetSpot(799, 140), 0);
}

// Four 25 chips on black merge into one chip of 100. A right click with the 25 selected splits one
// off again, leaving 100 - 25 = 75 as three chips, and money goes 1000 - 100 + 25 = 925. Five
// clicks on the spot give five e_chip:0 sounds.
TEST_F(TRouletteTableTest, FourQuartersOnBlackStackAsOneHundredChip)
{
    Enter();
    SelectChip(25);
    for (int i = 0; i < 4; ++i)
        ClickSpot(kBlackSpot);
    EXPECT_EQ(table.Board().Amount(kBlackSpot), 100);
    EXPECT_EQ(table.Board().Stack(kBlackSpot).Count, 1);
    EXPECT_EQ(host.Money, WholeUnits(900));
    EXPECT_TRUE(ChipDrawnAt(kBlackSpot));
    ClickSpot(kBlackSpot, MouseButton::Right);
    EXPECT_EQ(table.Board().Amount(kBlackSpot), 75);
    EXPECT_EQ(table.Board().Stack(kBlackSpot).Count, 3);
    EXPECT_EQ(host.Money, WholeUnits(925));
    EXPECT_EQ(std::count(host.Sounds.begin(), host.Sounds.end(), "e_chip:0"), 5);
}

// With 300 laid in 100s, another 100 and a 500 are both refused. A right click with the 1 chip
// still takes 1 off the 100 on spot 168, giving a total of 299 and money of 1000 - 300 + 1 = 701.
TEST_F(TRouletteTableTest, TableLimitRefusesChipsButRemovalWorks)
{
    Enter();
    SelectChip(100);
    for (const int spot : {StraightUpSpot(1), StraightUpSpot(2), 168})
        ClickSpot(spot);
    ClickSpot(171);
    EXPECT_EQ(table.Board().Total(), 300);
    EXPECT_EQ(table.Board().Amount(171), 0);
    SelectChip(500);
    ClickSpot(172);
    EXPECT_EQ(table.Board().Amount(172), 0);
    SelectChip(1);
    ClickSpot(168, MouseButton::Right);
    EXPECT_EQ(table.Board().Total(), 299);
    EXPECT_EQ(host.Money, WholeUnits(701));
}

// Offline the instant wheel picks the number itself and the table settles against it, so nothing
// reaches the host's Sent list.
TEST_F(TRouletteTableTest, OfflineSpinSendsNothingAndSettlesWhatTheWheelShows)
{
    Enter();
    SelectChip(10);
    ClickSpot(kRedSpot);
    ClickSpot(kBlackSpot);
    PressSpin();
    ASSERT_EQ(wheel.Spins.size(), 1U);
    const int number = wheel.Spins[0];
    EXPECT_TRUE(host.Sent.empty());
    // A 10 on red or on black pays 20 when its colour comes, and 0 is neither colour: 7 gives 20 +
    // 0 = 20, while 0 gives 0.
    const int expected = (IsRed(number) ? 20 : 0) + (IsBlack(number) ? 20 : 0);
    EXPECT_EQ(table.Board().Total(), expected);
    EXPECT_EQ(table.Board().History(), std::deque<int> {number});
    EXPECT_FALSE(table.Busy());
    // The next click collects whatever lies there.
    SelectChip(1);
    EXPECT_EQ(host.Money, WholeUnits(980 + expected));
}

TEST_F(TRouletteTableTest, TenOnRedWinsTwentyAndKeepsSpinOffUntilCollected)
{
    // The reply "0:N=7" decides the number. Entering sends start=ar, and the spin sends each bet
    // as spot:amount. The win of 20 stays on the board, so money stays at 990 and Spin stays off
    // while the results show.
    EnterOnline({"0:N=7"});
    SelectChip(10);
    ClickSpot(kRedSpot);
    PressSpin();
    EXPECT_EQ(host.Sent, (std::vector<std::string> {"start=ar", "bets=175:10"}));
    EXPECT_EQ(wheel.Spins, std::vector<int> {7});
    EXPECT_EQ(table.Board().Amount(kRedSpot), 20);
    EXPECT_EQ(host.Messages.back(), "inf16");
    EXPECT_TRUE(table.Board().ResultsShown());
    EXPECT_FALSE(table.Board().Buttons(host.Money).Spin);
    EXPECT_EQ(host.Money, WholeUnits(990));
    EXPECT_TRUE(MarkerShownOn(7));
    // This click first collects the 20 and then lays a fresh 10: 990 + 20 - 10 = 1000.
    ClickSpot(kRedSpot);
    EXPECT_EQ(host.Money, WholeUnits(1000));
    EXPECT_EQ(table.Board().Amount(kRedSpot), 10);
}

TEST_F(TRouletteTableTest, ZeroTakesTheOutsideBetsAndIsCalled)
{
    EnterOnline({"0:N=0"});
    host.Voices = true;
    SelectChip(5);
    // Six bets of 5 (30 in all) face a 0. Every bet loses except spot 98, which holds 5 × 12 = 60,
    // the whole total. Zero is called by number but gets no colour call.
    for (const int spot : {168, 171, kRedSpot, kEvenSpot, kLowSpot, 98})
        ClickSpot(spot);
    PressSpin();
    EXPECT_EQ(table.Board().Total(), 60); // the three 0-1-2 pays 12 for 1
    EXPECT_EQ(table.Board().Amount(98), 60);
    EXPECT_NE(std::find(host.Messages.begin(), host.Messages.end(), "inf13"), host.Messages.end());
    EXPECT_NE(std::find(host.Sounds.begin(), host.Sounds.end(), "v_0:2"), host.Sounds.end());
    EXPECT_EQ(std::find(host.Sounds.begin(), host.Sounds.end(), "v_red:2"), host.Sounds.end());
}

// Each number is called as number, colour, then parity, in that order. The losing 1 on 20 is taken
// away, so the second bet is a single 1 that wins 1 × 36.
TEST_F(TRouletteTableTest, CroupierCallsNumberColourAndParity)
{
    EnterOnline({"0:N=7", "0:N=20"});
    host.Voices = true;
    SelectChip(1);
    ClickSpot(StraightUpSpot(20));
    PressSpin();
    const std::vector<std::string> sevenCall {"v_7:2", "v_red:2", "v_nechet:2"};
    EXPECT_NE(std::search(host.Sounds.begin(), host.Sounds.end(), sevenCall.begin(), sevenCall.end()),
        host.Sounds.end());
    EXPECT_EQ(host.Messages.back(), ""); // nothing won: the message line is cleared
    ClickSpot(StraightUpSpot(20));
    PressSpin();
    const std::vector<std::string> twentyCall {"v_20:2", "v_black:2", "v_chet:2"};
    EXPECT_NE(std::search(host.Sounds.begin(), host.Sounds.end(), twentyCall.begin(), twentyCall.end()),
        host.Sounds.end());
    EXPECT_EQ(table.Board().Amount(StraightUpSpot(20)), 36);
}

TEST_F(TRouletteTableTest, ClicksWhileTheReplyIsAwaitedChangeNothing)
{
    EnterOnline({"0:N=12"});
    SelectChip(10);
    ClickSpot(kRedSpot);
    // What the nested message loop lets through while "bets=" waits: more chips, a second spin, the exit.
    host.DuringRead = [this] {
        EXPECT_TRUE(table.Busy());
        ClickSpot(kBlackSpot);
        PressSpin();
        SelectChip(1);
    };
    PressSpin();
    EXPECT_EQ(host.Sent, (std::vector<std::string> {"start=ar", "bets=175:10"}));
    EXPECT_EQ(table.Board().Amount(kBlackSpot), 0);
    EXPECT_EQ(table.SelectedChip(), 3);
    EXPECT_EQ(wheel.Spins, std::vector<int> {12});
    EXPECT_EQ(table.Board().Amount(kRedSpot), 20);
}

TEST_F(TRouletteTableTest, UnreadableReplyLeavesWithTheServersBalance)
{
    // A reply that cannot be settled (empty, an error code, the number 37, a missing number, or
    // text) must leave the table once through ReturnToTitle without spinning. Money is then set to
    // the server's balance, not that balance plus the chips on the board.
    for (const char* reply : {"", "1:Not enough money", "0:N=37", "0:N=", "garbage"}) {
        EnterOnline({reply});
        // This is set after entering, and it is the figure money must equal once the table is
        // left.
        host.ServerBalance = WholeUnits(1234);
        SelectChip(25);
        ClickSpot(kRedSpot);
        PressSpin();
        EXPECT_TRUE(wheel.Spins.empty()) << reply;
        EXPECT_EQ(host.ReturnedToTitle, 1) << reply;
        EXPECT_FALSE(table.Entered()) << reply;
        // The chips were not given back on top of the server's figure, and leaving again changes nothing.
        EXPECT_EQ(host.Money, WholeUnits(1234)) << reply;
        table.LeaveRoulette();
        EXPECT_EQ(host.Money, WholeUnits(1234)) << reply;
        EXPECT_EQ(std::count(host.Sent.begin(), host.Sent.end(), "exit"), 1) << reply;
        // Reset skips LeaveRoulette because the table was already left, and it restores 1000 for
        // the next reply.
        Reset();
    }
}

TEST_F(TRouletteTableTest, FailedSendLeavesOnceAndReturnsTheTable)
{
    EnterOnline({});
    SelectChip(25);
    ClickSpot(kRedSpot);
    ClickSpot(StraightUpSpot(3));
    EXPECT_EQ(host.Money, WholeUnits(950));
    // When the send itself fails, the table is left once and the 50 on the board comes back: 950 +
    // 50 = 1000, since there is no server figure to take instead.
    host.SendWorks = false;
    PressSpin();
    EXPECT_EQ(host.ReturnedToTitle, 1);
    EXPECT_FALSE(table.Entered());
    EXPECT_EQ(host.Money, WholeUnits(1000));
    table.LeaveRoulette();
    EXPECT_EQ(host.Money, WholeUnits(1000));
}

TEST_F(TRouletteTableTest, LeavingReturnsWinningsOnceAndKeepsTheChosenChip)
{
    EnterOnline({"0:N=17"});
    SelectChip(100);
    ClickSpot(StraightUpSpot(17));
    PressSpin();
    // A 100 straight up on 17 pays 36 × 100 = 3600. Leaving twice pays it back once and fades
    // once. After re-entry SelectedChip is still 5, the 100 chosen before, and the history starts
    // empty.
    EXPECT_EQ(table.Board().Amount(StraightUpSpot(17)), 3600);
    table.LeaveRoulette();
    table.LeaveRoulette();
    EXPECT_EQ(host.Money, WholeUnits(900 + 3600));
    EXPECT_EQ(host.WindowSteps, (std::vector<std::string> {"fade 500"}));
    Enter();
    EXPECT_EQ(table.SelectedChip(), 5);
    EXPECT_TRUE(table.Board().History().empty());
}

TEST_F(TRouletteTableTest, BigStraightUpWinKeepsItsAmountAndCapsTheStack)
{
    EnterOnline({"0:N=17"});
    SelectChip(100);
    ClickSpot(StraightUpSpot(17));
    SelectChip(25);
    ClickSpot(StraightUpSpot(17));
    ClickSpot(StraightUpSpot(17));
    SelectChip(10);
    ClickSpot(StraightUpSpot(17));
    SelectChip(1);
    for (int i = 0; i < 3; ++i)
        ClickSpot(StraightUpSpot(17));
    // 100 + 25 + 25 + 10 + 1 + 1 + 1 = 163 on 17, which wins 163 × 36 = 5868. The amount keeps
    // every unit, while the drawn stack stops at kMaxStackChips chips.
    ASSERT_EQ(table.Board().Amount(StraightUpSpot(17)), 163);
    PressSpin();
    EXPECT_EQ(table.Board().Amount(StraightUpSpot(17)), 163 * 36);
    EXPECT_EQ(table.Board().Stack(StraightUpSpot(17)).Count, kMaxStackChips);
    EXPECT_TRUE(MarkerShownOn(17));
}

TEST_F(TRouletteTableTest, RebetAndClearPutBackAndTakeAway)
{
    EnterOnline({"0:N=2", "0:N=4"});
    SelectChip(5);
    ClickSpot(100);
    ClickSpot(112);
    PressSpin();
    EXPECT_EQ(host.Sent.back(), "bets=100:5,112:5");
    // The spin on 2 leaves 120 on the board. Rebet collects it before laying the two 5s again:
    // 1000 - 10 + 120 - 10 = 1100. Clear then returns those 10, giving 1110.
    EXPECT_EQ(table.Board().Total(), 120);
    PressButton(kRebetButton);
    // The winnings were collected first, then the same bets laid again.
    EXPECT_EQ(table.Board().Amount(100), 5);
    EXPECT_EQ(table.Board().Amount(112), 5);
    EXPECT_EQ(host.Money, WholeUnits(1000 - 10 + 120 - 10));
    PressButton(kClearButton);
    EXPECT_EQ(table.Board().Total(), 0);
    EXPECT_EQ(host.Money, WholeUnits(1110));
}

TEST_F(TRouletteTableTest, HistoryShowsTheLastFourteenNewestAtTheTop)
{
    std::vector<std::string> replies;
    // The replies are 0, 2, ..., 28 over 15 spins, so the 1 on 36 never wins. The history keeps 14
    // numbers: row 0 shows 28, row 13 shows 2, and the first 0 falls off.
    for (int spin = 0; spin < 15; ++spin)
        replies.push_back("0:N=" + std::to_string(spin * 2));
    EnterOnline(replies);
    SelectChip(1);
    for (int spin = 0; spin < 15; ++spin) {
        ClickSpot(StraightUpSpot(36));
        PressSpin();
    }
    ASSERT_EQ(table.Board().History().size(), 14U);
    for (int row = 0; row < 14; ++row)
        EXPECT_TRUE(HistoryRowShows(row, 28 - 2 * row)) << "row " << row;
}

TEST_F(TRouletteTableTest, HoverLightsTheCoveredBoxes)
{
    Enter();
    const TScreenPoint corner = TRoulette::SpotScreenPoint(124);
    const std::array<std::uint16_t, 4> before {ScreenAt(StraightUpSpot(1)), ScreenAt(StraightUpSpot(2)),
        ScreenAt(StraightUpSpot(4)), ScreenAt(StraightUpSpot(5))};
    // Hovering on spot 124 changes the pixels at the anchors of boxes 1 and 5. Moving to (100,
    // 560), away from the layout, gives boxes 1 and 4 their recorded pixels back.
    table.RouletteMouseMove(corner.X, corner.Y);
    EXPECT_NE(ScreenAt(StraightUpSpot(1)), before[0]);
    EXPECT_NE(ScreenAt(StraightUpSpot(5)), before[3]);
    // Moving off the layout puts the boxes back.
    table.RouletteMouseMove(100, 560);
    EXPECT_EQ(ScreenAt(StraightUpSpot(1)), before[0]);
    EXPECT_EQ(ScreenAt(StraightUpSpot(4)), before[2]);
}

} // namespace
} // namespace korvella
