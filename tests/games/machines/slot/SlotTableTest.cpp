// The slot machine headless: the player's clicks, offline spins from the local generator, online spins from
// scripted server lines, the counted win, and the faults the machine must not have.
#include "tests/games/machines/slot/SlotTestKit.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

class SlotTableTest : public ::testing::Test
{
protected:
    int Count(std::string_view sound) const
    {
        return static_cast<int>(
            std::count(host.Sounds.begin(), host.Sounds.end(), std::string(sound) + ":0"));
    }
    // Replies to a spin on these stops, with the server's win line.
    void ScriptSpin(const TSlotStops& stops, const std::string& winLine)
    {
        for (int reel = 1; reel <= kSlotReels; ++reel)
            host.Replies.push_back(SlotStopLine(reel, stops[static_cast<std::size_t>(reel - 1)]));
        host.Replies.push_back(winLine);
    }
    // Stops whose win with `lines` lines is exactly `coins`.
    static TSlotStops StopsPaying(int coins, int lines)
    {
        for (int a = 1; a <= kReelPositions; ++a)
            for (int b = 1; b <= kReelPositions; ++b)
                for (int c = 1; c <= kReelPositions; ++c)
                    if (WinCoins({a, b, c}, lines) == coins)
                        return {a, b, c};
        ADD_FAILURE() << "no stops pay " << coins;
        return {1, 1, 1};
    }

    TSlotTestHost host;
    TNullSlotReels reels;
    TSlot machine {host, reels, [this] { return host.Now(); }, 1234u};
};

TEST_F(SlotTableTest, LinesCoinsAndTheBet)
{
    machine.StartSlot();
    ASSERT_TRUE(machine.Entered());
    EXPECT_FALSE(machine.Online());
    EXPECT_EQ(machine.CoinIndex(), 1);
    EXPECT_EQ(machine.Lines(), 0);
    EXPECT_FALSE(machine.Lit(kSlotSpinButton));
    EXPECT_TRUE(machine.Lit(kMaxLinesButton) && machine.Lit(kAddLineButton));
    ClickSpin(machine); // dark: nothing
    EXPECT_FALSE(machine.Spinning());
    for (int i = 0; i < 3; ++i)
        ClickAddLine(machine);
    ClickCoin(machine, 3);
    EXPECT_EQ(machine.Lines(), 3);
    EXPECT_EQ(machine.TotalBet(), 6000); // 3 lines at 0.20
    ClickCoin(machine, 5);
    EXPECT_EQ(machine.Lines(), 3);
    EXPECT_EQ(machine.TotalBet(), 30000);
    EXPECT_TRUE(machine.Lit(kSlotSpinButton) && machine.Lit(kSlotClearButton));
    ClickMaxLines(machine);
    EXPECT_EQ(machine.Lines(), 5);
    EXPECT_FALSE(machine.Lit(kMaxLinesButton) || machine.Lit(kAddLineButton));
    ClickAddLine(machine);
    EXPECT_EQ(machine.Lines(), 5);
    ClickClear(machine);
    EXPECT_EQ(machine.Lines(), 0);
    // The coin bands of the selector, top to bottom, and clicks beside it.
    const std::pair<int, int> bands[] {
        {335, 1}, {364, 1}, {365, 2}, {394, 2}, {395, 3}, {425, 4}, {455, 5}, {489, 5}};
    for (const auto& [y, coin] : bands) {
        machine.SlotClick(710, y);
        EXPECT_EQ(machine.CoinIndex(), coin) << y;
    }
    machine.SlotClick(690, 340);
    machine.SlotClick(736, 340);
    EXPECT_EQ(machine.CoinIndex(), 5);
    EXPECT_EQ(Count("e_drop1"), 5); // three lines added, max lines, clear
}

TEST_F(SlotTableTest, OfflineSpinTakesTheBetAndCountsTheWin)
{
    machine.StartSlot();
    ClickMaxLines(machine);
    ClickCoin(machine, 3);
    for (int spin = 0; spin < 20; ++spin) {
        const Amount before = host.Money;
        ClickSpin(machine);
        ASSERT_TRUE(machine.Spinning());
        EXPECT_EQ(host.Money, before - 10000);
        RunSpinToEnd(machine, host);
        const TSlotStops stops = machine.LastStops();
        ASSERT_TRUE(AreSlotStops(stops));
        for (int reel = 0; reel < kSlotReels; ++reel)
            EXPECT_NEAR(machine.Motion().Reel(reel).Angle,
                ReelTargetAngle(stops[static_cast<std::size_t>(reel)]), 0.001f);
        const int coins = WinCoins(stops, 5);
        EXPECT_EQ(host.Money, before - 10000 + coins * 2000);
        EXPECT_EQ(machine.Win(), coins * 2000);
        EXPECT_EQ(machine.LastCountSteps(), coins > 0 ? CountSteps(coins) : 0);
        EXPECT_TRUE(machine.Lit(kSlotSpinButton));
    }
    EXPECT_TRUE(host.Sent.empty());
    EXPECT_GT(Count("e_slotDrop"), 0);
    EXPECT_GT(Count("e_SlotR1"), 0);
}

TEST_F(SlotTableTest, OnlineSpinShowsTheServersStopsAndItsWinFigure)
{
    host.Online = true;
    host.Replies = {"slot=start"};
    std::string caption;
    machine.ShowCaption = [&caption](const std::string& text) { caption = text; };
    machine.StartSlot();
    ASSERT_TRUE(machine.Online());
    ClickAddLine(machine);
    ClickCoin(machine, 2);
    ScriptSpin({13, 11, 15}, "0:W=106.00");
    ClickSpin(machine);
    EXPECT_EQ(host.Sent, (std::vector<std::string> {"start=slot", "bet=10:1"}));
    ASSERT_TRUE(machine.Spinning());
    EXPECT_EQ(host.Money, WholeUnits(1000) - 1000);
    // The coin and the lines stay what the server was told until the win is counted.
    ClickCoin(machine, 5);
    ClickMaxLines(machine);
    EXPECT_EQ(machine.CoinIndex(), 2);
    EXPECT_EQ(machine.Lines(), 1);
    RunSpinToEnd(machine, host);
    EXPECT_EQ(machine.LastStops(), (TSlotStops {13, 11, 15}));
    EXPECT_EQ(caption, "Win=106.00");
    EXPECT_EQ(host.Money, WholeUnits(1000) - 1000 + 1060000);
    EXPECT_EQ(machine.LastCountSteps(), 212);
    EXPECT_EQ(Count("e_SlotCoin"), 212);
    machine.LeaveSlot();
    EXPECT_EQ(host.Sent.back(), "stop=slot");
}

// A hundred coins count one at a time, a hundred and five in fives.
TEST_F(SlotTableTest, WinsCountInOnesUpToAHundredElseInFives)
{
    host.Online = true;
    host.Replies = {"slot=start"};
    machine.StartSlot();
    ClickMaxLines(machine);
    for (const auto& [coins, sounds] : {std::pair {100, 100}, std::pair {105, 21}}) {
        host.Sounds.clear();
        ScriptSpin(StopsPaying(coins, 5), SlotWinLine(coins * 500));
        ClickSpin(machine);
        RunSpinToEnd(machine, host);
        EXPECT_EQ(Count("e_SlotCoin"), sounds) << coins;
        EXPECT_EQ(machine.Win(), coins * 500);
    }
}

TEST_F(SlotTableTest, ExitWaitsWhileTheReelsTurnAndTheWinIsCounted)
{
    machine.StartSlot();
    ClickMaxLines(machine);
    EXPECT_FALSE(machine.Busy());
    ClickSpin(machine);
    EXPECT_TRUE(machine.Busy());
    RunSpinToEnd(machine, host);
    EXPECT_FALSE(machine.Busy());
}

// Leaving in the middle of a spin (the window closing) settles it: the demo balance gets its win and,
// online, the win line is read before "stop=slot", so no reply is taken for another.
TEST_F(SlotTableTest, LeavingMidSpinSettlesIt)
{
    host.Online = true;
    host.Replies = {"slot=start"};
    machine.StartSlot();
    ClickAddLine(machine);
    ScriptSpin({13, 11, 15}, "0:W=53.00");
    host.Replies.push_back("slot=stop");
    ClickSpin(machine);
    ASSERT_TRUE(machine.Spinning());
    machine.LeaveSlot();
    EXPECT_FALSE(machine.Entered());
    EXPECT_EQ(host.Money, WholeUnits(1000) - 500 + 1060 * 500);
    EXPECT_TRUE(host.Replies.empty());
    EXPECT_EQ(host.Sent.back(), "stop=slot");
}

TEST_F(SlotTableTest, RefusedOrUnreadableSpinsTakeNothing)
{
    host.Online = true;
    host.Replies = {"slot=start", "1:Not enough money"};
    machine.StartSlot();
    ClickAddLine(machine);
    ClickSpin(machine);
    EXPECT_FALSE(machine.Spinning());
    EXPECT_EQ(host.Money, WholeUnits(1000));
    EXPECT_TRUE(machine.Entered());
    ASSERT_FALSE(host.Messages.empty());
    EXPECT_EQ(host.Messages.back(), "Not enough money");

    // A stop off the strip is no stop: the reels do not start, the bet is not taken, the machine is left.
    ScriptSpin({29, 1, 1}, "0:W=0.00");
    ClickSpin(machine);
    EXPECT_FALSE(machine.Spinning());
    EXPECT_EQ(host.Money, WholeUnits(1000));
    EXPECT_FALSE(machine.Entered());
    EXPECT_EQ(host.ReturnedToTitle, 1);
}

// The server not confirming "stop=slot" still lets the machine go of its pictures and music.
TEST_F(SlotTableTest, LeavingReleasesEverythingWhateverTheReply)
{
    host.Online = true;
    host.Music = true;
    host.Replies = {"slot=start", "1:Unknown command"};
    machine.StartSlot();
    machine.LeaveSlot();
    EXPECT_FALSE(machine.Entered());
    EXPECT_NE(std::find(host.Sounds.begin(), host.Sounds.end(), "stop s_back5"), host.Sounds.end());
}

TEST_F(SlotTableTest, AStartTheServerDoesNotConfirmLeaves)
{
    host.Online = true;
    host.Replies = {"1:Not logged in"};
    machine.StartSlot();
    EXPECT_FALSE(machine.Entered());
    EXPECT_FALSE(machine.Online());
}

TEST_F(SlotTableTest, CabinetLightsBlinkInTheirCycle)
{
    machine.StartSlot();
    int toggles = 0;
    std::array<bool, kSlotLights> last {};
    for (int step = 0; step < 600; ++step) {
        host.Later += kReelStepMs;
        machine.StepSlot();
        for (std::size_t n = 0; n < last.size(); ++n) {
            toggles += machine.Lights()[n].On != last[n] ? 1 : 0;
            last[n] = machine.Lights()[n].On;
        }
    }
    // Each light toggles every fifth step through 95 of its 300 steps: 19 times a cycle, twice in 600 steps.
    EXPECT_EQ(toggles, kSlotLights * 2 * 19);
}

} // namespace
} // namespace korvella::testing
