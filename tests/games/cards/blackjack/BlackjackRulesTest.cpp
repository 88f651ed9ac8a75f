// Blackjack's totals, labels, settlement and chip bets.
#include "games/cards/blackjack/BlackjackRules.h"

#include "tests/games/cards/blackjack/BlackjackCards.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using test::Cards;

// One label case: the hand's card codes, the label text and voice keys expected, and the total
// HandTotals should give.
struct LabelCase {
    std::vector<std::string_view> Hand;
    std::string Text;
    std::vector<std::string> Voices;
    int Total;
};

TEST(BlackjackRules, HandTotalLabelsCountEveryAceAlike)
{
    // Aces count all as 1 or all as 11. A,A,9 is 11, not 21, because two aces at 11 would make 31.
    // "7/17" shows only while the high count stays at 21 or under. The card back in K,- adds
    // nothing.
    const std::vector<LabelCase> cases {
        {{"A", "6"}, "7/17", {"v_7", "v_17"}, 17},
        {{"A", "A"}, "2", {"v_2"}, 2},
        {{"A", "A", "9"}, "11", {"v_11"}, 11},
        {{"A", "K"}, "21", {"v_21"}, 21},
        {{"7", "7", "7"}, "21", {"v_21"}, 21},
        {{"A", "5", "5"}, "21", {"v_21"}, 21},
        {{"5", "6"}, "11", {"v_11"}, 11},
        {{"K", "Q", "5"}, "~!@", {"v_bust"}, 25},
        {{"K", "-"}, "10", {"v_10"}, 10},
        {{"A", "6", "K"}, "17", {"v_17"}, 17},
    };
    for (const auto& c : cases) {
        const auto hand = Cards(c.Hand);
        SCOPED_TRACE(c.Text);
        const TTotalLabel label = HandTotalLabel(hand);
        EXPECT_EQ(label.Text, c.Text);
        EXPECT_EQ(label.Voices, c.Voices);
        // Bust is set exactly when the text is kBustText.
        EXPECT_EQ(label.Bust, c.Text == kBustText);
        EXPECT_EQ(HandTotals(hand).Total(), c.Total);
    }
}

// A,K is labelled blackjack, while 7,7,7 is plain "21". The dealer's A,6 shows only 17, where the
// player's shows "7/17".
TEST(BlackjackRules, DealerLabelsBlackjackOnlyWithTwoCards)
{
    EXPECT_EQ(DealerTotalLabel(Cards({"A", "K"})).Text, kDealerBlackjackText);
    EXPECT_EQ(DealerTotalLabel(Cards({"A", "K"})).Voices, std::vector<std::string> {"v_blackjack"});
    EXPECT_EQ(DealerTotalLabel(Cards({"7", "7", "7"})).Text, "21");
    EXPECT_EQ(DealerTotalLabel(Cards({"A", "6"})).Text, "17");
    EXPECT_EQ(DealerTotalLabel(Cards({"K", "7", "5"})).Text, kBustText);
    EXPECT_EQ(DealerTotalLabel(Cards({"K", "7", "5"})).Voices, std::vector<std::string> {"v_bust"});
}

// The second argument is whether the hand was split. A split A,K is no natural, and neither is a
// three-card 21.
TEST(BlackjackRules, NaturalNeedsTwoCardsAndNoSplit)
{
    EXPECT_TRUE(IsNatural(Cards({"A", "K"}), false));
    EXPECT_FALSE(IsNatural(Cards({"A", "K"}), true));
    EXPECT_FALSE(IsNatural(Cards({"7", "7", "7"}), false));
}

// Bet is in whole dollars, while payouts are Amount units at 10000 per dollar, as 125000 for "Win:
// $12.5" shows. The payout includes the returned stake.
struct SettleCase {
    std::string Name;
    std::vector<std::string_view> Player;
    std::vector<std::string_view> Dealer;
    int Bet;
    bool Split, Doubled, Surrendered, Insured;
    THandOutcome Outcome;
    Amount Payout;
    std::string Label;
    Amount InsurancePayout;
    std::string InsuranceLabel;
};

TEST(BlackjackRules, SettlementPaysAndLabelsEachOutcome)
{
    // A natural pays 2.5 times the bet, even against the dealer's blackjack. A win pays twice, a
    // push returns the bet, and a player's bust loses even when the dealer busts. Insurance pays
    // 100000 only when the dealer has blackjack, and the insured and doubled case pays the same
    // 100000.
    const std::vector<SettleCase> cases {
        {"natural beats dealer blackjack", {"A", "K"}, {"A", "Q"}, 5, false, false, false, false,
            THandOutcome::Natural, 125000, "Win: $12.5", 0, ""},
        {"natural against 20", {"A", "K"}, {"K", "Q"}, 10, false, false, false, false, THandOutcome::Natural,
            250000, "Win: $25", 0, ""},
        {"split 21 is no natural", {"A", "K"}, {"K", "Q"}, 10, true, false, false, false, THandOutcome::Win,
            200000, "Win: $20", 0, ""},
        {"split 21 loses to dealer blackjack", {"A", "K"}, {"A", "Q"}, 10, true, false, false, false,
            THandOutcome::Lose, 0, "Lose: $10", 0, ""},
        {"dealer blackjack beats three-card 21", {"7", "7", "7"}, {"A", "Q"}, 10, false, false, false, false,
            THandOutcome::Lose, 0, "Lose: $10", 0, ""},
        {"bust loses to a dealer bust", {"K", "Q", "5"}, {"K", "6", "9"}, 10, false, false, false, false,
            THandOutcome::Lose, 0, "Lose: $10", 0, ""},
        {"dealer bust", {"K", "8"}, {"K", "6", "9"}, 10, false, false, false, false, THandOutcome::Win,
            200000, "Win: $20", 0, ""},
        {"higher total", {"K", "9"}, {"K", "8"}, 7, false, false, false, false, THandOutcome::Win, 140000,
            "Win: $14", 0, ""},
        {"lower total", {"K", "7"}, {"K", "8"}, 7, false, false, false, false, THandOutcome::Lose, 0,
            "Lose: $7", 0, ""},
        {"push", {"K", "8"}, {"9", "9"}, 7, false, false, false, false, THandOutcome::Push, 70000,
            std::string(kPushText), 0, ""},
        {"insured against dealer blackjack", {"K", "8"}, {"A", "K"}, 10, false, false, false, true,
            THandOutcome::Lose, 0, "Lose: $10", 100000, "Ins: $10.00"},
        {"insured and doubled", {"5", "6", "K"}, {"A", "K"}, 20, false, true, false, true, THandOutcome::Lose,
            0, "Lose: $20", 100000, "Ins: $10.00"},
        {"insured, no dealer blackjack", {"K", "8"}, {"A", "7"}, 10, false, false, false, true,
            THandOutcome::Push, 100000, std::string(kPushText), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto player = Cards(c.Player);
        const auto dealer = Cards(c.Dealer);
        const THandSettlement result
            = SettleHand({player, c.Bet, c.Split, c.Doubled, c.Surrendered, c.Insured}, dealer);
        EXPECT_EQ(result.Outcome, c.Outcome);
        EXPECT_EQ(result.Payout, c.Payout);
        EXPECT_EQ(result.Label, c.Label);
        EXPECT_EQ(result.InsurancePayout, c.InsurancePayout);
        EXPECT_EQ(result.InsuranceLabel, c.InsuranceLabel);
    }
}

// The refund is half the bet: 5 gives 25000, or $2.5. The label's decimals follow the half
// ("$2.5", "$5.0"). InsuranceStake is likewise half the bet: 25 gives 125000.
TEST(BlackjackRules, SurrenderReturnsHalfTheBet)
{
    EXPECT_EQ(SurrenderRefund(5), 25000);
    EXPECT_EQ(SurrenderLabel(5), "Lose: $2.5");
    EXPECT_EQ(SurrenderLabel(10), "Lose: $5.0");
    EXPECT_EQ(InsuranceStake(25), 125000);
}

// A chip that would take a box past 300 leaves the bet as it was, so 296+5 stays 296. Removing
// more than the bet also changes nothing, so 3-5 stays 3. An add needs the whole chip's value in
// the balance, so one unit short of 10 refuses a 10 chip.
TEST(BlackjackRules, PlaceChipKeepsEveryBoxWithinItsLimitAndTheBalance)
{
    struct Case {
        int Bet, Chip;
        bool Add;
        Amount Balance;
        int Expected;
    };
    const std::vector<Case> cases {
        {0, 25, true, WholeUnits(1000), 25},
        {295, 5, true, WholeUnits(1000), 300},
        {296, 5, true, WholeUnits(1000), 296},
        {200, 100, true, WholeUnits(1000), 300},
        {250, 100, true, WholeUnits(1000), 250},
        {10, 5, false, 0, 5},
        {3, 5, false, 0, 3},
        {0, 10, true, WholeUnits(10) - 1, 0},
        {0, 10, true, WholeUnits(10), 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceChipBet(c.Bet, c.Chip, c.Add, c.Balance), c.Expected)
            << c.Bet << (c.Add ? " + " : " - ") << c.Chip;
}

// The edges belong to the box: x 155 and 260 are box 2 and x 650 is box 6, while 154 and 651 fall
// outside. Box 4's column at y 319 is outside any box.
TEST(BlackjackRules, BoxAreasAreInclusive)
{
    EXPECT_EQ(BoxAt(155, 280), 2);
    EXPECT_EQ(BoxAt(260, 380), 2);
    EXPECT_EQ(BoxAt(370, 410), 4);
    EXPECT_EQ(BoxAt(650, 285), 6);
    EXPECT_EQ(BoxAt(154, 300), 0);
    EXPECT_EQ(BoxAt(400, 319), 0);
    EXPECT_EQ(BoxAt(651, 300), 0);
}

} // namespace
} // namespace korvella
