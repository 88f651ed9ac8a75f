// The video poker machine on headless surfaces: hands from scripted server replies and from the offline
// deck, the buttons' lit and pressed looks, the pay table, the counted win, the double-up, the three
// resumed forms, and the failures that leave the machine without losing the player's money.
#include "games/machines/vpoker/Vpoker.h"

#include "VpokerCards.h"
#include "VpokerTestKit.h"

#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

namespace L = VpokerLayout;
using B = TVpokerButton;

// Each test gets a fresh rig and a machine seeded with 1216. The rig is declared first because
// members are built in declaration order and the machine takes the rig's host.
class VpokerTest : public ::testing::Test
{
protected:
    // Online against scripted replies: "start=vp" answered with `start`, then `replies` in order.
    void StartOnline(const std::string& start, std::deque<std::string> replies = {})
    {
        // The start reply goes to the front so that it answers "start=vp"; the given replies
        // follow in the order the machine asks for them.
        rig.Host.Online = true;
        rig.Host.Replies = std::move(replies);
        rig.Host.Replies.push_front(start);
        machine.StartVideoPoker();
    }

    void Script(std::initializer_list<std::string> replies)
    {
        rig.Host.Replies.insert(rig.Host.Replies.end(), replies);
    }

    // Gives the hand as card codes in position order, with "--" for each face-down slot, so five
    // slots always read as ten characters.
    std::string Shown() const
    {
        std::string codes;
        for (const TVpokerSlot& slot : machine.Hand())
            codes += slot.FaceDown ? "--" : CardCode(slot.Card);
        return codes;
    }

    std::string Held() const
    {
        std::string held;
        for (const TVpokerSlot& slot : machine.Hand())
            held += slot.Held ? '1' : '0';
        return held;
    }

    // The ticks that pass while the player looks: pressed buttons come back up.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            machine.VideoPokerTick();
    }

    TVpokerRig rig;
    TVpoker machine {rig.Host, std::make_unique<TSeededRandom>(1216)};
};

TEST_F(VpokerTest, EntersReadyWithTheTenCentBetAndFaceDownCards)
{
    StartOnline("0:vp");
    ASSERT_TRUE(machine.Entered());
    EXPECT_TRUE(machine.Online());
    EXPECT_EQ(rig.Host.Sent, std::vector<std::string> {"start=vp"});
    EXPECT_EQ(machine.BetIndex(), 2);
    EXPECT_EQ(machine.HandState(), 0);
    // Before the first deal, only Deal and the two bet buttons are lit.
    for (int b = 0; b < kVpokerButtons; ++b) {
        const auto button = static_cast<B>(b);
        EXPECT_EQ(machine.Lit(button), button == B::Deal || button == B::BetDown || button == B::BetUp) << b;
    }
    EXPECT_TRUE(rig.Host.TickOn);
    // The cards show their backs (white in the made-up cards) until the first deal.
    EXPECT_TRUE(Shows(rig.Screen, L::CardX(1) + 5, L::CardY + 5, 0xFFFFFFFFu));
    // The pay table's lit column sits over bet 2's column.
    EXPECT_TRUE(Shows(rig.Screen, L::PayLitScreenX(2) + 20, L::PayY + 5, kPayLitColumnColour));
    // Bet 1's column, next to the lit one, keeps the unlit pay colour.
    EXPECT_TRUE(Shows(rig.Screen, L::PayLitScreenX(1) + 20, L::PayY + 5, kPayColour));
}

TEST_F(VpokerTest, ADealHoldsWhatPaysAndTheDrawPaysFromThePayTable)
{
    // The draw's reply lists three cards; the two replaced positions take the first two, J3 and
    // 92, in order.
    StartOnline("0:vp", {"0:H(J1J2436481)", "0:H(J392T3)"});
    Click(machine, B::Deal);
    EXPECT_EQ(rig.Host.Sent.back(), "bet=0.10");
    // The 0.10 stake (1000) leaves the balance at the deal, before any card is drawn.
    EXPECT_EQ(rig.Host.Money, WholeUnits(1000) - 1000);
    EXPECT_EQ(machine.HandState(), 1);
    EXPECT_EQ(Shown(), "J1J2436481");
    EXPECT_EQ(Held(), "11000") << "the pair of jacks is held";
    // Every hold button is lit while the hand waits for the draw, and the bet buttons are not.
    for (int n = 1; n <= kVpokerCards; ++n)
        EXPECT_TRUE(machine.Lit(HoldButton(n)));
    EXPECT_FALSE(machine.Lit(B::BetUp));

    // Hold the four as well: the draw asks for two cards and makes three jacks.
    Click(machine, B::Card3);
    EXPECT_EQ(Held(), "11100");
    Click(machine, B::Deal);
    // A '1' marks a card to replace: with the first three cards held, only positions 4 and 5 are
    // asked for.
    EXPECT_EQ(rig.Host.Sent.back(), "change=00011");
    EXPECT_EQ(Shown(), "J1J243J392") << "only the replaced cards changed, in position order";
    EXPECT_EQ(machine.HandState(), 0);
    // Three jacks pay 3 × 0.10 = 0.30, which is 3000.
    EXPECT_EQ(machine.Win(), 3000);
    EXPECT_TRUE(machine.WinPending());
    EXPECT_TRUE(machine.Lit(B::Double));
    EXPECT_TRUE(machine.Lit(B::Deal));
    EXPECT_FALSE(machine.Lit(B::BetUp));
    EXPECT_EQ(Held(), "00000");
    ASSERT_EQ(machine.LitPayRow(), VpokerRank::ThreeOfKind);
    // The three-of-a-kind row is lit across the label column and the bet window.
    const int row = (VpokerRank::RoyalFlush - VpokerRank::ThreeOfKind) * L::PayRowH;
    EXPECT_TRUE(Shows(rig.Screen, L::PayX + 5, L::PayY + row + 5, kPayLitRowColour));
    EXPECT_TRUE(Shows(rig.Screen, L::PayX + 5, L::PayY + row - 5, kPayColour));
}

TEST_F(VpokerTest, ATakenWinIsCountedIntoTheBalanceAndTheServersFigureShown)
{
    // The held aces draw three cards and pay 1 × 0.10, and "0:W=0.10" answers the take.
    StartOnline("0:vp", {"0:H(A1A2436481)", "0:H(92T324)", "0:W=0.10"});
    Click(machine, B::Deal);
    Click(machine, B::Deal);
    ASSERT_EQ(machine.Win(), 1000);
    // This is the server's figure, which the machine shows once the count has finished.
    rig.Host.ServerBalance = WholeUnits(1000);
    const int flipsBefore = rig.Host.Flips;
    Click(machine, B::Deal);
    EXPECT_EQ(rig.Host.Sent.back(), "take");
    // A win under half a unit counts in the minimum of 20 steps.
    EXPECT_EQ(machine.LastCountSteps(), 20);
    EXPECT_EQ(rig.Host.Money, WholeUnits(1000));
    EXPECT_FALSE(machine.WinPending());
    EXPECT_EQ(machine.Win(), 0);
    EXPECT_TRUE(machine.Lit(B::Deal) && machine.Lit(B::BetUp) && machine.Lit(B::BetDown));
    EXPECT_FALSE(machine.Lit(B::Double));
    // Ten cents counted a cent at a time: ten redraws, each with the counting sound.
    EXPECT_GE(rig.Host.Flips - flipsBefore, 10);
    // Twenty steps of 50 change the shown cent only on every second step, which gives ten sounds
    // rather than twenty.
    EXPECT_EQ(std::count(rig.Host.Sounds.begin(), rig.Host.Sounds.end(), "e_vpaccnt:0"), 10);
}

TEST_F(VpokerTest, AWinDoubledTwiceThenTaken)
{
    // After the deal and the draw come the first double's dealer card 71, the four cards behind
    // positions 2 to 5, the second dealer card Q1, its four cards, and the take's reply.
    StartOnline("0:vp",
        {"0:H(J1J2436481)", "0:H(92T324)", "0:H(71)", "0:H(22K34454)", "0:H(Q1)", "0:H(2233A453)",
            "0:W=0.40"});
    Click(machine, B::Deal);
    Click(machine, B::Deal);
    ASSERT_EQ(machine.Win(), 1000);

    Click(machine, B::Double);
    EXPECT_TRUE(machine.DoubleActive());
    // Only the dealer's card in position 1 is face up, and its button stays unlit because it
    // cannot be picked.
    EXPECT_EQ(Shown(), "71--------");
    EXPECT_FALSE(machine.Lit(B::Card1));
    EXPECT_TRUE(machine.Lit(B::Card2) && machine.Lit(B::Card5));
    Click(machine, B::Card3);
    EXPECT_EQ(rig.Host.Sent.back(), "hit=3");
    // The pick in position 3 is K3, which beats the dealer's seven, so 0.10 becomes 0.20.
    EXPECT_EQ(Shown(), "7122K34454");
    EXPECT_EQ(machine.Win(), 2000);
    EXPECT_FALSE(machine.DoubleActive());
    EXPECT_TRUE(machine.WinPending());

    Click(machine, B::Double);
    // Position 4 now holds A4, which beats Q1, so 0.20 becomes 0.40.
    Click(machine, B::Card4);
    EXPECT_EQ(machine.Win(), 4000);
    Click(machine, B::Deal);
    EXPECT_EQ(rig.Host.Sent.back(), "take");
    // Counting alone would reach 999.90 + 0.40 = 1000.30, so the 1000.00 expected here is the
    // figure the host reports after the take.
    EXPECT_EQ(rig.Host.Money, WholeUnits(1000)) << "the server's figure after the take";
    EXPECT_EQ(rig.Host.Sent,
        (std::vector<std::string> {
            "start=vp", "bet=0.10", "change=00111", "double", "hit=3", "double", "hit=4", "take"}));
}

TEST_F(VpokerTest, ATieKeepsTheWinAndALossReturnsToReady)
{
    // The first double puts 72 in position 3 against 71, a tie; the second puts 22 in position 2
    // against K1, a loss.
    StartOnline(
        "0:vp", {"0:H(J1J2436481)", "0:H(92T324)", "0:H(71)", "0:H(22723344)", "0:H(K1)", "0:H(22334454)"});
    Click(machine, B::Deal);
    Click(machine, B::Deal);
    Click(machine, B::Double);
    Click(machine, B::Card3);
    EXPECT_EQ(machine.Win(), 1000) << "a seven against a seven";
    EXPECT_TRUE(machine.Lit(B::Double));
    Click(machine, B::Double);
    Click(machine, B::Card2);
    EXPECT_EQ(machine.Win(), 0);
    EXPECT_FALSE(machine.WinPending());
    EXPECT_EQ(machine.HandState(), 0);
    EXPECT_FALSE(machine.Lit(B::Double));
    EXPECT_TRUE(machine.Lit(B::Deal) && machine.Lit(B::BetDown) && machine.Lit(B::BetUp));
    EXPECT_EQ(rig.Host.Sounds.back(), "e_vplose:0");
}

TEST_F(VpokerTest, BetButtonsStepAndLightWithinTheSteps)
{
    StartOnline("0:vp");
    // Twelve presses up from index 2 stop at 9, and the twelve down presses below stop at 1.
    for (int i = 0; i < 12; ++i)
        Click(machine, B::BetUp);
    EXPECT_EQ(machine.BetIndex(), 9);
    EXPECT_FALSE(machine.Lit(B::BetUp));
    EXPECT_TRUE(machine.Lit(B::BetDown));
    // Bets 6..9 scroll the window: the lit column is the rightmost.
    EXPECT_TRUE(Shows(rig.Screen, L::PayLitScreenX(9) + 20, L::PayY + 5, kPayLitColumnColour));
    // With the window scrolled, bet 9's column is the fifth after the label column.
    EXPECT_EQ(L::PayLitScreenX(9), L::PayX + L::PayLabelW + 4 * L::PayColumnW);
    for (int i = 0; i < 12; ++i)
        Click(machine, B::BetDown);
    EXPECT_EQ(machine.BetIndex(), 1);
    EXPECT_FALSE(machine.Lit(B::BetDown));
    EXPECT_TRUE(machine.Lit(B::BetUp));

    // A bet above the balance unlights the deal button; a deal is then refused.
    rig.Host.Money = 700;
    Click(machine, B::BetUp);
    Click(machine, B::BetUp);
    EXPECT_EQ(machine.BetIndex(), 3);
    EXPECT_FALSE(machine.Lit(B::Deal));
    // This presses straight at Deal's spot while it is unlit: the only line sent stays "start=vp",
    // and no stake is taken.
    machine.VideoPokerClick(612, 490);
    EXPECT_EQ(rig.Host.Sent.size(), 1u);
    EXPECT_EQ(rig.Host.Money, 700);
}

TEST_F(VpokerTest, APressedButtonShowsItsPressedLookFor150Milliseconds)
{
    StartOnline("0:vp");
    const TVpokerRect up = L::ButtonRect(B::BetUp);
    const int x = L::PanelX + up.X + 3;
    const int y = L::PanelY + up.Y + 3;
    EXPECT_TRUE(Shows(rig.Screen, x, y, kLitColour));
    Click(machine, B::BetUp);
    EXPECT_TRUE(machine.Pressed(B::BetUp));
    EXPECT_TRUE(Shows(rig.Screen, x, y, kPressedColour));
    // Each tick stands for 50 ms: after two ticks the pressed look remains, and the third ends it.
    Ticks(2);
    EXPECT_TRUE(machine.Pressed(B::BetUp)) << "100 ms";
    Ticks(1);
    EXPECT_FALSE(machine.Pressed(B::BetUp)) << "150 ms";
    EXPECT_TRUE(Shows(rig.Screen, x, y, kLitColour));
    // An unlit button shows the cabinet.
    const TVpokerRect dbl = L::ButtonRect(B::Double);
    EXPECT_TRUE(Shows(rig.Screen, L::PanelX + dbl.X + 3, L::PanelY + dbl.Y + 3, kCabinetColour));
}

TEST_F(VpokerTest, EachResumedFormRestoresTheHand)
{
    {
        // Each resumed form gets its own rig and machine, so nothing carries over between the
        // three blocks.
        TVpokerRig other;
        TVpoker dealt(other.Host);
        other.Host.Online = true;
        // B=0.50 reads as bet index 6, and the hand resumes dealt, waiting for holds and the draw.
        other.Host.Replies = {"2:VP B=0.50 H(217394K2A1)"};
        dealt.StartVideoPoker();
        EXPECT_EQ(dealt.HandState(), 1);
        EXPECT_EQ(dealt.BetIndex(), 6);
        EXPECT_TRUE(dealt.Lit(B::Card1) && dealt.Lit(B::Deal));
        EXPECT_FALSE(dealt.Lit(B::BetUp));
        EXPECT_EQ(dealt.Hand()[4].Card, Card("A1"));
    }
    {
        TVpokerRig other;
        TVpoker waiting(other.Host);
        other.Host.Online = true;
        // W=1.50 is 15000, offered to double or take with no hand in play.
        other.Host.Replies = {"2:VP B=0.10 DBL? W=1.50 H(A1A2K3K4Q1)"};
        waiting.StartVideoPoker();
        EXPECT_EQ(waiting.Win(), 15000);
        EXPECT_TRUE(waiting.WinPending());
        EXPECT_TRUE(waiting.Lit(B::Double) && waiting.Lit(B::Deal));
        EXPECT_EQ(waiting.HandState(), 0);
    }
    {
        TVpokerRig other;
        TVpoker doubling(other.Host);
        other.Host.Online = true;
        // The double-up resumes against dealer card 91; the pick in position 2 is T2, which beats
        // it and doubles 0.80 to 1.60.
        other.Host.Replies = {"2:VP B=0.20 DBL! W=0.80 H(91)", "0:H(T2334454)"};
        doubling.StartVideoPoker();
        EXPECT_TRUE(doubling.DoubleActive());
        EXPECT_EQ(doubling.Win(), 8000) << "the stake comes from the server's line";
        EXPECT_TRUE(doubling.Lit(B::Card2));
        Click(doubling, B::Card2);
        EXPECT_EQ(doubling.Win(), 16000);
        EXPECT_TRUE(doubling.WinPending());
    }
}

TEST_F(VpokerTest, ARefusedBetLeavesTheMachineAndGiveTheStakeBack)
{
    // The server refuses the bet: no card is guessed, the stake comes back, the machine is left.
    StartOnline("0:vp", {"1:Not enough money"});
    // The stake comes back as the server's stated balance, and "exit" is sent on leaving.
    rig.Host.ServerBalance = WholeUnits(1000);
    Click(machine, B::Deal);
    EXPECT_FALSE(machine.Entered());
    EXPECT_EQ(rig.Host.ReturnedToTitle, 1);
    EXPECT_EQ(rig.Host.Money, WholeUnits(1000));
    EXPECT_EQ(rig.Host.Sent.back(), "exit");
}

TEST_F(VpokerTest, AFailedSendGivesTheStakeBack)
{
    StartOnline("0:vp");
    // Both the send and the line fail, so the deal never reaches a server, and the stake taken for
    // it must come back.
    rig.Host.SendWorks = false;
    rig.Host.Lost = true;
    Click(machine, B::Deal);
    EXPECT_FALSE(machine.Entered());
    EXPECT_EQ(rig.Host.Money, WholeUnits(1000));
}

TEST_F(VpokerTest, AnUnreadableDoubleUpCardIsNeverCompared)
{
    // A missing card once read as rank 14 and beat the picked card every time.
    StartOnline("0:vp", {"0:H(J1J2436481)", "0:H(92T324)", "0:H(71)", "0:H(22K3"});
    Click(machine, B::Deal);
    Click(machine, B::Deal);
    Click(machine, B::Double);
    Click(machine, B::Card3);
    EXPECT_FALSE(machine.Entered());
    EXPECT_EQ(rig.Host.ReturnedToTitle, 1);
}

TEST_F(VpokerTest, AnUnreadableResumeLineLeaves)
{
    // Four cards where five are needed make the start line unreadable.
    StartOnline("2:VP B=0.10 H(A1A2K3K4)");
    EXPECT_FALSE(machine.Entered());
    EXPECT_EQ(rig.Host.ReturnedToTitle, 1);
}

TEST_F(VpokerTest, OfflineHandsPlayFromTheLocalDeckAndALeftWinIsCredited)
{
    // Without StartOnline the host stays offline, so the machine deals from its own deck driven by
    // the seeded random.
    machine.StartVideoPoker();
    ASSERT_TRUE(machine.Entered());
    EXPECT_FALSE(machine.Online());
    Amount expected = WholeUnits(1000);
    bool won = false;
    // Plays up to 200 hands at 0.10 each until one wins; the balance drops by each stake, and a
    // win is not added until it is taken.
    for (int hand = 0; hand < 200 && !won; ++hand) {
        Click(machine, B::Deal);
        expected -= 1000;
        ASSERT_EQ(machine.HandState(), 1);
        for (const TVpokerSlot& slot : machine.Hand())
            ASSERT_TRUE(IsFace(slot.Card));
        Click(machine, B::Deal);
        won = machine.WinPending();
        ASSERT_EQ(rig.Host.Money, expected) << "a win waits to be taken";
    }
    ASSERT_TRUE(won);
    EXPECT_TRUE(rig.Host.Sent.empty()) << "offline sends nothing";
    const Amount win = machine.Win();
    machine.LeaveVideoPoker();
    // Leaving with a win on offer credits it offline, with no line to any server.
    EXPECT_EQ(rig.Host.Money, expected + win) << "the win on offer is credited on leaving";
    EXPECT_FALSE(machine.Entered());
}

} // namespace
} // namespace korvella::testing
