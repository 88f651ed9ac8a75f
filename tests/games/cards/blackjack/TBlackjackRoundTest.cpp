// The blackjack round: deal order, the order hands are played in, insurance, splits and the dealer's turn.
#include "games/cards/blackjack/TBlackjackRound.h"

#include "tests/games/cards/blackjack/BlackjackCards.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using test::Card;
using test::ScriptedCards;

// Bets {10, 0, 25} go to boxes 2, 4 and 6, so only boxes 6 and 2 are dealt, box 6 first on each
// pass.
TEST(BlackjackRound, DealsRightToLeftAndStartsAtTheRightmostBox)
{
    TBlackjackRound round;
    // First cards of boxes 6 and 2, the up card, second cards, the hole card.
    ScriptedCards cards {"K1", "92", "53", "74", "81", "Q2"};
    ASSERT_TRUE(round.Deal({10, 0, 25}, cards.Source()));
    // Six cards used: two per betting box plus the up and hole cards, and nothing drawn beyond
    // them.
    EXPECT_EQ(cards.Used(), 6U);
    EXPECT_EQ(round.Hand(6).Cards[0], Card("K1"));
    EXPECT_EQ(round.Hand(6).Cards[1], Card("74"));
    EXPECT_EQ(round.Hand(2).Cards[0], Card("92"));
    EXPECT_EQ(round.Hand(2).Cards[1], Card("81"));
    EXPECT_EQ(round.DealerCards[0], Card("53"));
    EXPECT_EQ(round.DealerCards[1], Card("Q2"));
    // Box 4 carried no bet and so holds no cards.
    EXPECT_EQ(round.Hand(4).Count, 0);
    EXPECT_EQ(round.CurrentHand, 6);
    // The hole card already sits in DealerCards[1], but only the up card counts as shown.
    EXPECT_EQ(round.DealerCount, 1);
    EXPECT_EQ(round.Step, TRoundStep::PlayerTurn);
}

TEST(BlackjackRound, RefusesBetsOutsideTheLimits)
{
    TBlackjackRound round;
    ScriptedCards none {};
    // Each is refused: no bet at all, 301 over the limit, and a negative bet even beside a valid
    // 10.
    EXPECT_FALSE(round.Deal({0, 0, 0}, none.Source()));
    EXPECT_FALSE(round.Deal({301, 0, 0}, none.Source()));
    EXPECT_FALSE(round.Deal({-5, 10, 0}, none.Source()));
    EXPECT_EQ(round.Step, TRoundStep::Betting);
}

TEST(BlackjackRound, DealerBlackjackOnTheDealEndsTheRoundWithoutADecision)
{
    TBlackjackRound round;
    ScriptedCards cards {"K", "9", "Q", "7", "8", "A"};
    ASSERT_TRUE(round.Deal({10, 0, 25}, cards.Source()));
    // A queen up over an ace in the hole is a blackjack, so play skips straight to the dealer, and
    // no insurance is offered because the up card is no ace.
    EXPECT_EQ(round.Step, TRoundStep::DealerTurn);
    EXPECT_EQ(round.InsuranceState, TInsuranceState::NotOffered);
    EXPECT_FALSE(round.Hit(cards.Source()));
    round.PlayDealer(round.DealerCards[1], cards.Source());
    EXPECT_EQ(round.DealerCount, 2);
    // Box 6 holds K+7 and box 2 9+8; both lose to the blackjack, so nothing comes back.
    EXPECT_EQ(round.SettlementTotal(), 0);
}

TEST(BlackjackRound, NaturalsOnEveryBoxLeaveNoDecision)
{
    TBlackjackRound round;
    ScriptedCards cards {"A", "K", "9", "Q", "A", "8"};
    ASSERT_TRUE(round.Deal({10, 0, 4}, cards.Source()));
    EXPECT_EQ(round.Step, TRoundStep::DealerTurn);
    // Box 2 bets 10 on K+A and box 6 bets 4 on A+Q; the dealer's 9+8 is 17 and draws nothing,
    // hence the empty script.
    ScriptedCards none {};
    // Naturals pay (10 + 4) × 2.5 = 35 in all.
    round.PlayDealer(round.DealerCards[1], none.Source());
    // 2.5 times each bet comes back.
    EXPECT_EQ(round.SettlementTotal(), WholeUnits(35));
}

TEST(BlackjackRound, InsuranceIsAskedOnEveryHandThenPlayRestartsFromTheRight)
{
    TBlackjackRound round;
    // Boxes 6, 4, 2 hold 10+7, A+K (a natural) and 9+5; the dealer shows an ace over a 6.
    ScriptedCards cards {"T", "A", "9", "A", "7", "K", "5", "6", "4", "3"};
    // Box 2 bets 10, box 4 20 and box 6 30; play starts at box 6, but insurance must be answered
    // before any decision.
    ASSERT_TRUE(round.Deal({10, 20, 30}, cards.Source()));
    EXPECT_EQ(round.CurrentHand, 6);
    EXPECT_EQ(round.InsuranceState, TInsuranceState::Offered);
    EXPECT_FALSE(round.CanDecide());
    EXPECT_TRUE(round.TakeInsurance());
    // The natural in box 4 is never asked.
    EXPECT_EQ(round.CurrentHand, 2);
    EXPECT_EQ(round.InsuranceState, TInsuranceState::Offered);
    // Standing while insurance is offered declines it for box 2, the last hand asked.
    EXPECT_TRUE(round.Stand());
    // Every asked hand has answered, so the round waits for the hole card.
    EXPECT_EQ(round.Step, TRoundStep::InsuranceDue);
    // The hole 6 makes no blackjack, so the hole stays hidden (DealerCount 1) and play restarts at
    // box 6 with decisions now allowed.
    ASSERT_TRUE(round.ResolveInsurance(round.DealerCards[1]));
    EXPECT_EQ(round.InsuranceState, TInsuranceState::Decided);
    EXPECT_EQ(round.CurrentHand, 6);
    EXPECT_EQ(round.DealerCount, 1);
    EXPECT_TRUE(round.Hand(6).Insured);
    EXPECT_FALSE(round.Hand(2).Insured);
    EXPECT_TRUE(round.CanDecide());
    ASSERT_TRUE(round.Stand());
    EXPECT_EQ(round.CurrentHand, 2);
    // Box 2's 9+5 draws the 4 for 18.
    ASSERT_TRUE(round.Hit(cards.Source()));
    ASSERT_TRUE(round.Stand());
    EXPECT_EQ(round.Step, TRoundStep::DealerTurn);
}

TEST(BlackjackRound, DealerBlackjackUnderAnAceWaitsForInsuranceAndPaysIt)
{
    TBlackjackRound round;
    // Box 6 bets 20 on T+7 and box 2 bets 10 on 9+5; the dealer shows an ace over a king.
    ScriptedCards cards {"T", "9", "A", "7", "5", "K"};
    ASSERT_TRUE(round.Deal({10, 0, 20}, cards.Source()));
    EXPECT_EQ(round.InsuranceState, TInsuranceState::Offered);
    EXPECT_FALSE(round.CanDecide());
    // Insurance flags are indexed by box number; only box 6 is insured.
    std::array<bool, 7> insured {};
    insured[6] = true;
    ASSERT_TRUE(round.ApplyInsurance(insured));
    ASSERT_TRUE(round.ResolveInsurance(round.DealerCards[1]));
    // Once insurance is settled, a dealer blackjack leaves no decisions and the round goes
    // straight to the dealer's turn.
    EXPECT_EQ(round.Step, TRoundStep::DealerTurn);
    round.PlayDealer(round.DealerCards[1], cards.Source());
    // Both hands lose to the blackjack; the 20 returned comes only from box 6's insurance.
    EXPECT_EQ(round.SettlementTotal(), WholeUnits(20));
}

TEST(BlackjackRound, AShownHoleCardEndsTheRoundAtOnceEvenUnderAnAce)
{
    // A server that sends the hole card with the deal has already played the dealer.
    TBlackjackRound round;
    ScriptedCards cards {"T", "9", "A", "7", "5", "K"};
    // The false third argument deals with the hole card shown, so no insurance is offered despite
    // the ace.
    ASSERT_TRUE(round.Deal({10, 0, 20}, cards.Source(), false));
    EXPECT_EQ(round.Step, TRoundStep::DealerTurn);
    EXPECT_EQ(round.InsuranceState, TInsuranceState::NotOffered);
}

TEST(BlackjackRound, ServerRefusesInsuranceOnHandsThatWereNeverAsked)
{
    TBlackjackRound round;
    ScriptedCards cards {"T", "A", "9", "A", "7", "K", "5", "6"};
    ASSERT_TRUE(round.Deal({10, 20, 30}, cards.Source()));
    std::array<bool, 7> insured {};
    insured[4] = true; // the natural
    // A single unasked box in the set refuses the whole set.
    EXPECT_FALSE(round.ApplyInsurance(insured));
    insured[4] = false;
    insured[1] = true; // no bet
    EXPECT_FALSE(round.ApplyInsurance(insured));
    insured[1] = false;
    insured[6] = insured[2] = true;
    // Boxes 6 and 2, the two hands actually asked, are accepted together.
    EXPECT_TRUE(round.ApplyInsurance(insured));
}

TEST(BlackjackRound, SplitPlaysTheBoxThenItsLeftHandAndHandOneStartsTheDealer)
{
    TBlackjackRound round;
    ScriptedCards cards {"8", "5", "8", "K", "A", "9"};
    // Only box 2 bets, and it is dealt 8 and 8 under a 5 up card with a king in the hole.
    ASSERT_TRUE(round.Deal({10, 0, 0}, cards.Source()));
    ASSERT_EQ(round.CurrentHand, 2);
    ASSERT_TRUE(round.CanSplit());
    // The split deals at once: box 2 takes the A onto its first 8, then the new hand 1 takes the
    // second 8 and the 9.
    ASSERT_TRUE(round.Split(cards.Source()));
    EXPECT_TRUE(round.Hand(1).Split);
    EXPECT_TRUE(round.Hand(2).Split);
    EXPECT_EQ(round.Hand(1).Bet, 10);
    EXPECT_EQ(round.Hand(2).Cards[1], Card("A"));
    EXPECT_EQ(round.Hand(1).Cards[0], Card("8"));
    EXPECT_EQ(round.Hand(1).Cards[1], Card("9"));
    EXPECT_EQ(round.CurrentHand, 2);
    // After the split, box 2 holds 8 and A and cannot split.
    EXPECT_FALSE(round.CanSplit());
    ASSERT_TRUE(round.Stand());
    EXPECT_EQ(round.CurrentHand, 1);
    // Hand 1 plays last, so standing on it starts the dealer.
    ASSERT_TRUE(round.Stand());
    EXPECT_EQ(round.Step, TRoundStep::DealerTurn);
}

TEST(BlackjackRound, SplitTwentyOneIsNoNatural)
{
    TBlackjackRound round;
    ScriptedCards cards {"A", "K", "A", "Q", "K", "5"};
    // Box 6 alone bets 10 on A+A; the dealer shows K over Q.
    ASSERT_TRUE(round.Deal({0, 0, 10}, cards.Source()));
    ASSERT_TRUE(round.Split(cards.Source()));
    // Box 6 drew a king onto its ace: 21, so play moves on to hand 5 at once.
    EXPECT_EQ(round.CurrentHand, 5);
    ASSERT_TRUE(round.Stand());
    round.PlayDealer(round.DealerCards[1], cards.Source());
    // K+Q is 20, and the dealer draws nothing more.
    ASSERT_EQ(round.DealerTotal(), 20);
    const auto results = round.Settle();
    ASSERT_TRUE(results[6]);
    EXPECT_EQ(results[6]->Outcome, THandOutcome::Win);
    // 21 after a split pays even money, stake 10 plus 10, not the 25 a natural would return.
    EXPECT_EQ(results[6]->Payout, WholeUnits(20));
    // Hand 5 holds A+5 and loses to 20.
    EXPECT_EQ(results[5]->Outcome, THandOutcome::Lose);
}

TEST(BlackjackRound, SplitNeedsEqualLowValues)
{
    for (const auto& [first, second, splits] : std::vector<std::tuple<const char*, const char*, bool>> {
             {"K", "T", true}, {"K", "9", false}, {"A", "A", true}, {"5", "5", true}}) {
        TBlackjackRound round;
        ScriptedCards cards {first, "9", second, "7"};
        ASSERT_TRUE(round.Deal({5, 0, 0}, cards.Source()));
        // The streamed values name the pair that failed.
        EXPECT_EQ(round.CanSplit(), splits) << first << second;
    }
}

TEST(BlackjackRound, DoubleTakesOneCardAndFinishesTheHand)
{
    TBlackjackRound round;
    // Box 6 bets 20 on 5+6 and box 2 bets 10 on 2+K; after the 3 in the hole, the 8 and the 4 are
    // the draws.
    ScriptedCards cards {"5", "2", "9", "6", "K", "3", "8", "4"};
    ASSERT_TRUE(round.Deal({10, 0, 20}, cards.Source()));
    // Doubling 11 takes the 8 for 19, doubles 20 to 40 and moves on to box 2 with no further
    // choice.
    ASSERT_TRUE(round.DoubleDown(cards.Source()));
    EXPECT_EQ(round.Hand(6).Bet, 40);
    EXPECT_TRUE(round.Hand(6).Doubled);
    EXPECT_EQ(round.Hand(6).Count, 3);
    EXPECT_EQ(round.CurrentHand, 2);
    ASSERT_TRUE(round.Hit(cards.Source()));
    // Box 2's hit gives it three cards, after which doubling is no longer allowed.
    EXPECT_FALSE(round.CanDouble());
}

TEST(BlackjackRound, BustAndSurrenderMoveOn)
{
    TBlackjackRound round;
    // Box 6 has K+6 and box 2 has 9+8 under a 7; the Q is the only draw.
    ScriptedCards cards {"K", "9", "7", "6", "8", "5", "Q"};
    ASSERT_TRUE(round.Deal({10, 0, 20}, cards.Source()));
    // 16 + Q = 26 busts box 6, and play moves on.
    ASSERT_TRUE(round.Hit(cards.Source()));
    EXPECT_EQ(round.CurrentHand, 2);
    const auto refund = round.Surrender();
    ASSERT_TRUE(refund);
    // Surrender returns half of box 2's 10 and zeroes its bet; with no hand left, the dealer
    // plays.
    EXPECT_EQ(*refund, WholeUnits(5));
    EXPECT_EQ(round.Hand(2).Bet, 0);
    EXPECT_EQ(round.Step, TRoundStep::DealerTurn);
}

TEST(BlackjackRound, DealerStandsOnEverySeventeen)
{
    struct Case {
        std::vector<std::string_view> Dealer;
        std::vector<std::string_view> Draws;
        int Total;
    };
    const std::vector<Case> cases {
        {{"A", "6"}, {}, 17},
        {{"K", "7"}, {}, 17},
        {{"K", "6"}, {"A"}, 17},
        // Two aces count 2; every ace counts alike, so A, A, 5 is 7 and the dealer keeps drawing.
        {{"A", "A"}, {"5", "9", "K"}, 26},
        {{"A", "5"}, {"A", "K"}, 17},
    };
    for (const auto& c : cases) {
        TBlackjackRound round;
        // The dealer turn is set up by hand: only the up card is placed, and the hole card is
        // passed to PlayDealer.
        round.DealerCards[0] = Card(c.Dealer[0]);
        round.DealerCount = 1;
        round.Step = TRoundStep::DealerTurn;
        ScriptedCards draws(c.Draws);
        round.PlayDealer(Card(c.Dealer[1]), draws.Source());
        // Every scripted draw is used and no more, so the dealer stops exactly at the listed card.
        EXPECT_EQ(draws.Used(), c.Draws.size());
        EXPECT_EQ(round.DealerCount, static_cast<int>(2 + c.Draws.size()));
        EXPECT_EQ(round.DealerTotal(), c.Total);
    }
}

} // namespace
} // namespace korvella
