// Jacks-or-better ranks and payouts, the bet steps, the automatic hold, the double-up and the counting
// of a taken win.
#include "games/machines/vpoker/VpokerRules.h"

#include "VpokerCards.h"

#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

// One hand in card codes (a rank character, then a suit digit) with the rank EvaluateHand must
// give it.
struct RankCase {
    const char* Hand;
    int Rank;
};

TEST(VpokerRulesTest, EvaluatesEveryRowOfThePayTable)
{
    const RankCase cases[] = {
        {"21 73 94 K2 A1", VpokerRank::Nothing},
        {"A1 K2 43 64 81", VpokerRank::Nothing}, // ace and king pays nothing here
        {"T1 T2 43 64 81", VpokerRank::Nothing}, // tens are below jacks
        {"21 22 A3 K4 Q1", VpokerRank::Nothing},
        {"J1 J2 43 64 81", VpokerRank::HighPair},
        {"A1 A3 43 64 81", VpokerRank::HighPair},
        {"21 22 33 34 81", VpokerRank::TwoPairs}, // two low pairs still pay
        {"71 72 73 K4 A1", VpokerRank::ThreeOfKind},
        {"21 32 43 54 61", VpokerRank::Straight},
        {"A1 22 33 44 51", VpokerRank::Straight}, // the wheel
        {"T1 J2 Q3 K4 A1", VpokerRank::Straight},
        {"21 41 71 91 K1", VpokerRank::Flush},
        {"Q1 Q2 Q3 44 41", VpokerRank::FullHouse},
        {"91 92 93 94 21", VpokerRank::FourOfKind},
        {"A3 23 33 43 53", VpokerRank::StraightFlush}, // the wheel in one suit is no royal
        {"92 T2 J2 Q2 K2", VpokerRank::StraightFlush},
        {"T4 J4 Q4 K4 A4", VpokerRank::RoyalFlush},
    };
    for (const RankCase& c : cases)
        EXPECT_EQ(EvaluateHand(Hand(c.Hand)), c.Rank) << c.Hand;
}

TEST(VpokerRulesTest, PaysTheBetTimesTheRowsMultiplier)
{
    const Amount bet = BetAmount(2); // 0.10
    // In rank index order, these are the payouts at a 0.10 bet, which is 1000. The first two ranks
    // pay nothing; the rest pay 1, 2, 3, 4, 6, 9, 25, 50 and 250 times the bet, so the royal pays
    // 250 × 1000 = 250000.
    const Amount expected[kVpokerRanks] = {0, 0, 1000, 2000, 3000, 4000, 6000, 9000, 25000, 50000, 250000};
    for (int rank = 0; rank < kVpokerRanks; ++rank)
        EXPECT_EQ(WinOf(bet, rank), expected[rank]) << HandNames[static_cast<std::size_t>(rank)];
    // At the top bet of 3.00 the royal pays 250 × 3 = 750 whole units.
    EXPECT_EQ(WinOf(BetAmount(9), VpokerRank::RoyalFlush), WholeUnits(750));
    // Ranks on either side of the table's range pay nothing.
    EXPECT_EQ(WinOf(bet, -1), 0);
    EXPECT_EQ(WinOf(bet, kVpokerRanks), 0);
}

TEST(VpokerRulesTest, BetStepsRunFromFiveCentsToThreeUnits)
{
    // Amounts count ten-thousandths of a unit: 500 is 0.05, 1000 is 0.10 and WholeUnits(3) is
    // 3.00.
    EXPECT_EQ(BetAmount(1), 500);
    EXPECT_EQ(BetAmount(kEntryBetIndex), 1000);
    EXPECT_EQ(BetAmount(9), WholeUnits(3));
    for (int index = 1; index <= kBetSteps; ++index)
        EXPECT_EQ(BetIndexOf(BetAmount(index)), index);
    // An amount that is no bet step maps to index 0, which lies outside the steps 1 to 9.
    EXPECT_EQ(BetIndexOf(700), 0);
    EXPECT_EQ(BetIndexOf(0), 0);
    // StepBet stays put at either end of 1 to 9 and otherwise moves by one step.
    EXPECT_EQ(StepBet(1, -1), 1);
    EXPECT_EQ(StepBet(9, +1), 9);
    EXPECT_EQ(StepBet(5, +1), 6);
}

struct HoldCase {
    const char* Hand;
    const char* Held; // '1' where the card is held
};

TEST(VpokerRulesTest, AutoHoldKeepsOnlyTheCardsThatPay)
{
    const HoldCase cases[] = {
        {"21 73 94 K2 A1", "00000"}, // nothing pays
        {"T1 92 T3 64 81", "00000"}, // a pair of tens pays nothing
        {"J1 92 J3 64 81", "10100"},
        {"21 K2 83 K4 A1", "01010"},
        {"21 92 23 94 A1", "11110"}, // two pairs: the four paired cards
        {"71 K2 73 74 A1", "10110"},
        {"91 92 A3 94 93", "11011"},
        {"21 32 43 54 61", "11111"}, // a straight
        {"21 41 71 91 K1", "11111"}, // a flush
        {"Q1 42 Q3 44 Q2", "11111"}, // a full house
        {"A3 23 33 43 53", "11111"},
    };
    for (const HoldCase& c : cases) {
        const TVpokerHand hand = Hand(c.Hand);
        const TVpokerHolds holds = AutoHold(hand);
        std::string held;
        // The holds are written as the same '0'/'1' string the cases use, in card order.
        for (const bool h : holds)
            held += h ? '1' : '0';
        EXPECT_EQ(held, c.Held) << c.Hand;
        EXPECT_EQ(hand, Hand(c.Hand)) << "the hand itself is never changed";
    }
}

TEST(VpokerRulesTest, DoubleUpDoublesKeepsOnATieOrLoses)
{
    struct DoubleCase {
        const char* Dealer;
        const char* Picked;
        TDoubleOutcome Outcome;
        Amount Win;
    } const cases[] = {
        {"91", "T2", TDoubleOutcome::Doubled, 3000},
        {"K1", "A2", TDoubleOutcome::Doubled, 3000}, // the ace is highest
        {"A1", "22", TDoubleOutcome::Lost, 0},
        {"Q1", "Q3", TDoubleOutcome::Tie, 1500}, // suits do not count
        {"31", "22", TDoubleOutcome::Lost, 0},
    };
    for (const DoubleCase& c : cases) {
        const TDoubleOutcome outcome = CompareDouble(Card(c.Dealer), Card(c.Picked));
        EXPECT_EQ(outcome, c.Outcome) << c.Dealer << " against " << c.Picked;
        EXPECT_EQ(WinAfterDouble(1500, outcome), c.Win) << c.Dealer << " against " << c.Picked;
    }
}

TEST(VpokerRulesTest, TakeWinCountsInTwentyToFiftyStepsToTheExactBalance)
{
    struct StepCase {
        Amount Win;
        int Steps;
    } const cases[] = {
        {500, 20}, // 0.05
        {4999, 20}, // just under half a unit
        {5000, 21}, // half a unit
        {WholeUnits(1), 22},
        {WholeUnits(14) + 9999, 49},
        {WholeUnits(15), 50},
        {WholeUnits(750), 50},
    };
    const Amount balance = WholeUnits(1000) + 1234;
    for (const StepCase& c : cases) {
        ASSERT_EQ(TakeWinSteps(c.Win), c.Steps) << c.Win;
        Amount previous = balance;
        // Each intermediate balance is checked against the one before it, and the last step must
        // land exactly on balance plus win.
        for (int step = 1; step <= c.Steps; ++step) {
            const Amount now = TakeWinBalance(balance, c.Win, step);
            EXPECT_GE(now, previous) << "the balance never counts backwards";
            previous = now;
        }
        EXPECT_EQ(previous, balance + c.Win) << c.Win;
    }
    // Counting is linear: step 10 of 20 for a 0.05 win has added half of 500.
    EXPECT_EQ(TakeWinBalance(balance, 500, 10), balance + 250);
}

} // namespace
} // namespace korvella::testing
