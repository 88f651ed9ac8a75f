// Casino war's rules: the compare, the limits, and whole rounds of deals, wars and surrenders.
#include "games/cards/war/WarRules.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Suit 1 unless given. Comparisons go by rank alone, so most tests leave the suit out.
TCardValue Card(char rank, int suit = 1)
{
    return {static_cast<std::uint8_t>(RankOfCharacter(rank)), static_cast<std::uint8_t>(suit)};
}

// Tie bets default to all zero.
TWarBets Bets(std::array<int, kWarBoxes> main, std::array<int, kWarBoxes> tie = {})
{
    return {main, tie};
}

// One character per box, '-' for kNoCard and any other character a rank in suit 2. Boxes past the
// end of the string stay value-initialised.
std::array<TCardValue, kWarBoxes> Cards(const char* ranks)
{
    std::array<TCardValue, kWarBoxes> cards {};
    for (std::size_t i = 0; i < kWarBoxes && ranks[i]; ++i)
        cards[i] = ranks[i] == '-' ? kNoCard : Card(ranks[i], 2);
    return cards;
}

// Player and dealer use different suits, so each result comes from the ranks alone.
TEST(WarRules, ComparesByRankWithTheAceHighest)
{
    struct Case {
        char player;
        char dealer;
        TCompare expected;
    };
    for (const Case c : {Case {'A', 'K', TCompare::Higher}, Case {'2', 'A', TCompare::Lower},
             Case {'T', 'T', TCompare::Equal}, Case {'9', 'T', TCompare::Lower},
             Case {'J', 'T', TCompare::Higher}})
        EXPECT_EQ(CompareCards(Card(c.player, 1), Card(c.dealer, 4)), c.expected) << c.player << c.dealer;
}

// A main or tie bet may be at most 50 and never negative, and a tie bet needs a main bet on its
// own box. The stake counts both: 10 + 7 + 5 + 1 = 23.
TEST(WarRules, LimitsBetsAndKeepsTieBetsBesideAMainBet)
{
    EXPECT_TRUE(ValidWarBets(Bets({50, 0, 1, 0, 0}, {50, 0, 0, 0, 0})));
    EXPECT_FALSE(ValidWarBets(Bets({51, 0, 0, 0, 0})));
    EXPECT_FALSE(ValidWarBets(Bets({10, 0, 0, 0, 0}, {51, 0, 0, 0, 0})));
    EXPECT_FALSE(ValidWarBets(Bets({10, 0, 0, 0, 0}, {0, 5, 0, 0, 0})));
    EXPECT_FALSE(ValidWarBets(Bets({-1, 0, 0, 0, 0})));
    EXPECT_EQ(WarStake(Bets({10, 0, 7, 0, 0}, {5, 0, 1, 0, 0})), WholeUnits(23));

    // ChangedBet takes the bet, the chip, whether it is added, and the balance. Adding 5 to 45
    // reaches the limit of 50, but 46 would pass it. A chip of 25 needs 25 in the balance. Taking
    // 5 off 4 is refused. Taking chips off needs no balance.
    const Amount balance = WholeUnits(30);
    EXPECT_EQ(ChangedBet(45, 5, true, balance), 50);
    EXPECT_EQ(ChangedBet(46, 5, true, balance), std::nullopt);
    EXPECT_EQ(ChangedBet(0, 25, true, WholeUnits(24)), std::nullopt);
    EXPECT_EQ(ChangedBet(4, 5, false, balance), std::nullopt);
    EXPECT_EQ(ChangedBet(5, 5, false, 0), 0);
}

// Amounts count 10000 to a whole unit. Half of 7 is 35000, half of 1 is 5000, and the second
// argument (the tie figure shown) is added whole: 5 + 50 = 55.
TEST(WarRules, SurrenderGivesHalfTheMainBetExactly)
{
    EXPECT_EQ(SurrenderRefund(10, 0), WholeUnits(5));
    EXPECT_EQ(SurrenderRefund(7, 0), 35000);
    EXPECT_EQ(SurrenderRefund(1, 0), 5000);
    EXPECT_EQ(SurrenderRefund(10, 50), WholeUnits(55));
}

// Stake 10+20+30+5 main and 1+2+3 tie is 71. Box 1's 5 loses both bets. Box 2's ace doubles 20 to
// 40 but loses its tie bet. Box 3 ties, its tie bet of 3 paying ten to one. Box 5 ties too, and
// the decisions start at the lowest tied box, 3.
TEST(WarRound, DealSettlesEveryBoxAgainstTheDealersCard)
{
    TWarRound round;
    const auto stake = round.Deal(Bets({10, 20, 30, 0, 5}, {1, 2, 3, 0, 0}), Card('9'), Cards("5A9-9"));
    ASSERT_EQ(stake, WholeUnits(71));
    EXPECT_EQ(round.Box(1).State, TWarBoxState::Lost);
    EXPECT_EQ(round.Box(1).Main + round.Box(1).Tie, 0);
    EXPECT_EQ(round.Box(2).State, TWarBoxState::Won);
    EXPECT_EQ(round.Box(2).Main, 40);
    EXPECT_EQ(round.Box(2).Tie, 0);
    // A tie bet of 3 shows 30, the main bet waits for the decision.
    EXPECT_EQ(round.Box(3).State, TWarBoxState::Tied);
    EXPECT_EQ(round.Box(3).Main, 30);
    EXPECT_EQ(round.Box(3).Tie, 30);
    EXPECT_EQ(round.Box(4).State, TWarBoxState::Empty);
    EXPECT_EQ(round.Box(5).State, TWarBoxState::Tied);
    EXPECT_EQ(round.Step(), TWarStep::Decisions);
    EXPECT_EQ(round.Current(), 3);
}

// The 3 beats the 2, so the main bet of 10 doubles to 20. With no tie, no box is current.
TEST(WarRound, NoTieEndsTheRoundAtTheDeal)
{
    TWarRound round;
    ASSERT_TRUE(round.Deal(Bets({10, 0, 0, 0, 0}), Card('2'), Cards("3")));
    EXPECT_EQ(round.Step(), TWarStep::Over);
    EXPECT_EQ(round.Current(), 0);
    EXPECT_EQ(round.OnTable(), WholeUnits(20));
}

// Surrender pays half of 10 plus the tie figure of 50. Nothing stays on the table.
TEST(WarRound, TieBetOfFiveSurrenderedCreditsFiftyAndHalfTheMainBet)
{
    TWarRound round;
    ASSERT_TRUE(round.Deal(Bets({10, 0, 0, 0, 0}, {5, 0, 0, 0, 0}), Card('K'), Cards("K")));
    EXPECT_EQ(round.Box(1).Tie, 50);
    EXPECT_EQ(round.Surrender(), WholeUnits(55));
    EXPECT_EQ(round.Box(1).State, TWarBoxState::Surrendered);
    EXPECT_EQ(round.OnTable(), 0);
    EXPECT_EQ(round.Step(), TWarStep::Over);
}

TEST(WarRound, AnOddMainBetSurrendersToTheTenThousandth)
{
    TWarRound round;
    ASSERT_TRUE(round.Deal(Bets({7, 0, 0, 0, 0}), Card('4'), Cards("4")));
    EXPECT_EQ(round.Surrender(), 35000);
}

// Going to war adds a stake equal to the main bet, 10. A war card above the dealer's jack, or
// equal to it, leaves 30. A lower card clears the box.
TEST(WarRound, WarOnTenLeavesThirtyOrClears)
{
    struct Case {
        char warCard;
        int main;
        TWarBoxState state;
    };
    for (const Case c : {Case {'Q', 30, TWarBoxState::WarWon}, Case {'J', 30, TWarBoxState::WarWon},
             Case {'5', 0, TWarBoxState::WarLost}}) {
        TWarRound round;
        ASSERT_TRUE(round.Deal(Bets({0, 10, 0, 0, 0}), Card('7'), Cards("-7")));
        EXPECT_EQ(round.GoToWar(Card('J', 3), Card(c.warCard)), WholeUnits(10));
        EXPECT_EQ(round.Box(2).Main, c.main) << c.warCard;
        EXPECT_EQ(round.Box(2).State, c.state);
        EXPECT_EQ(round.Step(), TWarStep::Over);
        EXPECT_EQ(round.OnTable(), WholeUnits(c.main));
    }
}

// Box 1's 9 loses to the shared ten. Box 3's ten equals it, which counts as a war won: 20 becomes
// 60.
TEST(WarRound, TwoBoxesShareOneDealerWarCard)
{
    TWarRound round;
    ASSERT_TRUE(round.Deal(Bets({10, 0, 20, 0, 0}), Card('8'), Cards("8-8")));
    // The second war brings no dealer card of its own, and the first must bring one.
    EXPECT_FALSE(round.GoToWar(std::nullopt, Card('9')));
    ASSERT_TRUE(round.GoToWar(Card('T'), Card('9')));
    EXPECT_TRUE(round.DealerWarDealt());
    EXPECT_EQ(round.Current(), 3);
    EXPECT_FALSE(round.GoToWar(Card('2'), Card('9')));
    ASSERT_TRUE(round.GoToWar(std::nullopt, Card('T')));
    EXPECT_EQ(round.DealerWarCard(), Card('T'));
    EXPECT_EQ(round.Box(1).State, TWarBoxState::WarLost);
    EXPECT_EQ(round.Box(3).State, TWarBoxState::WarWon);
    EXPECT_EQ(round.Box(3).Main, 60);
}

// Boxes 1, 2 and 5 tie the dealer's 6 and are surrendered, each with half its main bet and its tie
// figure (1 and 2 become 10 and 20). Box 3's ace doubles 3 to 6. Box 4 has no bet, so its card
// plays no part.
TEST(WarRound, LeavingSurrendersEveryPendingWar)
{
    TWarRound round;
    ASSERT_TRUE(round.Deal(Bets({10, 5, 3, 0, 9}, {1, 0, 0, 0, 2}), Card('6'), Cards("66A26")));
    EXPECT_EQ(round.SurrenderAll(), SurrenderRefund(10, 10) + SurrenderRefund(5, 0) + SurrenderRefund(9, 20));
    EXPECT_EQ(round.Step(), TWarStep::Over);
    // Only the win of box 3 is left on the table.
    EXPECT_EQ(round.OnTable(), WholeUnits(6));
}

// Wars and surrenders need a dealt round, and a deal needs a bet. A card back or a missing card on
// a bet box refuses the deal and leaves the round in Betting.
TEST(WarRound, RefusesStepsOutOfTurnAndCardsThatAreNoFace)
{
    TWarRound round;
    EXPECT_FALSE(round.GoToWar(Card('2'), Card('3')));
    EXPECT_FALSE(round.Surrender());
    EXPECT_FALSE(round.Deal(Bets({}), Card('2'), Cards("3")));
    // A missing card never plays as a high one.
    EXPECT_FALSE(round.Deal(Bets({10, 0, 0, 0, 0}), Card('2'), Cards("-")));
    EXPECT_FALSE(round.Deal(Bets({10, 0, 0, 0, 0}), kCardBack, Cards("3")));
    EXPECT_FALSE(round.Deal(Bets({10, 0, 0, 0, 0}), Card('2'), {{kCardBack}}));
    EXPECT_EQ(round.Step(), TWarStep::Betting);
    // A 2 against a 2 ties box 1. The second deal is refused, and so are war cards that are no
    // face, and box 1 stays current.
    ASSERT_TRUE(round.Deal(Bets({10, 0, 0, 0, 0}), Card('2'), Cards("2")));
    EXPECT_FALSE(round.Deal(Bets({10, 0, 0, 0, 0}), Card('2'), Cards("2")));
    EXPECT_FALSE(round.GoToWar(kCardBack, Card('3')));
    EXPECT_FALSE(round.GoToWar(Card('3'), TCardValue {14, 1}));
    EXPECT_EQ(round.Current(), 1);
}

// Restore takes the step, the current box, the dealer's card, whether and which dealer war card
// was dealt, and the boxes. Box 1 is the first waiting box, so current 2 is inconsistent. So are a
// card-back dealer, a war card claimed but missing, and an over round with a waiting box.
TEST(WarRound, RestoreTakesOnlyConsistentRounds)
{
    TWarRound dealt;
    ASSERT_TRUE(dealt.Deal(Bets({10, 0, 20, 0, 0}), Card('8'), Cards("8-8")));
    std::array<TWarBox, kWarBoxes> boxes {};
    for (int box = 1; box <= kWarBoxes; ++box)
        boxes[static_cast<std::size_t>(box - 1)] = dealt.Box(box);

    TWarRound restored;
    EXPECT_TRUE(restored.Restore(TWarStep::Decisions, 1, Card('8'), false, kNoCard, boxes));
    EXPECT_EQ(restored.Box(3).Main, 20);
    EXPECT_FALSE(restored.Restore(TWarStep::Decisions, 2, Card('8'), false, kNoCard, boxes));
    EXPECT_FALSE(restored.Restore(TWarStep::Decisions, 1, kCardBack, false, kNoCard, boxes));
    EXPECT_FALSE(restored.Restore(TWarStep::Decisions, 1, Card('8'), true, kNoCard, boxes));
    // A round cannot be over while a box still waits for its decision.
    EXPECT_FALSE(restored.Restore(TWarStep::Over, 0, Card('8'), false, kNoCard, boxes));
    // A main bet of 1000 is beyond any reachable figure. Every refused restore leaves the round in
    // Betting.
    boxes[0].Main = 1000;
    EXPECT_FALSE(restored.Restore(TWarStep::Decisions, 1, Card('8'), false, kNoCard, boxes));
    EXPECT_EQ(restored.Step(), TWarStep::Betting);
}

} // namespace
} // namespace korvella
