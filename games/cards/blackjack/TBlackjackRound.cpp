// The blackjack round's transitions, in the order the table plays them.
#include "games/cards/blackjack/TBlackjackRound.h"

namespace korvella
{

namespace
{

constexpr std::uint8_t kAceRank = 13;

} // namespace

bool TBlackjackRound::DealerShowsAce() const
{
    // Only DealerCards[0], the up card, is looked at.
    return DealerCards[0].Rank == kAceRank;
}

bool TBlackjackRound::ValidBets(const std::array<int, 3>& bets)
{
    // All three bets must lie in 0..kMaxBoxBet and at least one must be positive, so {0, 0, 0} is
    // refused.
    bool any = false;
    for (const int bet : bets) {
        if (bet < 0 || bet > kMaxBoxBet)
            return false;
        any = any || bet > 0;
    }
    return any;
}

int TBlackjackRound::BetsTotal(const std::array<int, 3>& bets)
{
    return bets[0] + bets[1] + bets[2];
}

bool TBlackjackRound::Deal(const std::array<int, 3>& bets, const CardSource& next, bool holeWaitsForInsurance)
{
    // A deal is accepted only in the Betting step. Reset then clears the previous round before the
    // bets are placed.
    if (Step != TRoundStep::Betting || !ValidBets(bets))
        return false;
    Reset();
    for (std::size_t box = 0; box < kBlackjackBoxes.size(); ++box)
        Hand(kBlackjackBoxes[box]).Bet = bets[box];
    InsuranceState = TInsuranceState::NotOffered;
    // Cards are dealt in two passes. Each pass gives boxes 6, 4 and 2 one card each where a bet
    // stands, then the dealer one card. With a bet on box 2 alone, the order is box 2, dealer, box
    // 2, dealer.
    for (int round = 0; round < 2; ++round) {
        for (int box = kBlackjackHands; box >= 2; box -= 2) {
            TBlackjackHand& hand = Hand(box);
            if (hand.Bet > 0)
                hand.Cards[static_cast<std::size_t>(hand.Count++)] = next();
        }
        DealerCards[static_cast<std::size_t>(DealerCount++)] = next();
    }
    Step = TRoundStep::PlayerTurn;
    // A dealer blackjack under a ten-value card ends the round at once. Under an ace the insurance round
    // comes first and the hole card is turned after it: ending at once would leave insurance a bet that
    // can never win.
    if (DealerTotal() == kBlackjack && !(holeWaitsForInsurance && DealerShowsAce())) {
        // Nothing to decide: the hands below box 2 are empty, so NextHand goes to the dealer.
        DealerCount = 1;
        // With CurrentHand at 2, NextHand searches only hand 1, which Reset left without a bet.
        // With insurance not offered, the step becomes DealerTurn.
        CurrentHand = 2;
        NextHand();
        return true;
    }
    // The hole card stays in DealerCards[1], but a count of 1 hides it until TurnHoleCard or
    // ResolveInsurance sets the count to 2.
    DealerCount = 1;
    for (int box = kBlackjackHands; box >= 2; box -= 2) {
        if (Hand(box).Bet > 0) {
            CurrentHand = box;
            break;
        }
    }
    // A first hand already at 21 gets no decision and play moves to the next hand. Otherwise
    // insurance may be offered on it.
    if (Current().Total() >= kBlackjack)
        NextHand();
    else
        OfferInsurance();
    return true;
}

bool TBlackjackRound::Hit(const CardSource& next)
{
    // A hand at 21 or more, or one holding kMaxHandCards cards, takes no more cards.
    if (!CanDecide() || Current().Count >= kMaxHandCards || Current().Total() >= kBlackjack)
        return false;
    TBlackjackHand& hand = Current();
    hand.Cards[static_cast<std::size_t>(hand.Count++)] = next();
    if (hand.Total() >= kBlackjack)
        NextHand();
    return true;
}

bool TBlackjackRound::CanDouble() const
{
    const TBlackjackHand& hand = Hand(CurrentHand);
    // A hand can double only on two cards or fewer, which includes the two-card hands a split
    // leaves.
    return CanDecide() && hand.Count <= 2 && hand.Bet > 0;
}

bool TBlackjackRound::DoubleDown(const CardSource& next)
{
    if (!CanDouble())
        return false;
    TBlackjackHand& hand = Current();
    hand.Bet *= 2;
    hand.Doubled = true;
    hand.Cards[static_cast<std::size_t>(hand.Count++)] = next();
    // A double draws exactly one card and always ends the hand.
    NextHand();
    return true;
}

bool TBlackjackRound::CanSplit() const
{
    const TBlackjackHand& hand = Hand(CurrentHand);
    // Only even hands, the boxes, can split, because the new hand takes the odd slot to their
    // left. For example, a K and a T both count 10, so they can be split. A pair of aces counts 1
    // each and can be split too.
    return CanDecide() && CurrentHand % 2 == 0 && hand.Count == 2 && !hand.Split && hand.Bet > 0
        && CardLowValue(hand.Cards[0]) == CardLowValue(hand.Cards[1]) && CardLowValue(hand.Cards[0]) > 0;
}

bool TBlackjackRound::Split(const CardSource& next)
{
    if (!CanSplit())
        return false;
    TBlackjackHand& right = Current();
    TBlackjackHand& left = Hand(CurrentHand - 1);
    left = TBlackjackHand {};
    left.Bet = right.Bet;
    left.Split = right.Split = true;
    left.Cards[0] = right.Cards[1];
    left.Count = 1;
    // The right hand keeps its first card and gives its second to the left hand. The right hand
    // then draws first, then the left hand.
    right.Cards[1] = {};
    right.Count = 1;
    right.Cards[static_cast<std::size_t>(right.Count++)] = next();
    left.Cards[static_cast<std::size_t>(left.Count++)] = next();
    // Only the right hand is checked here. The left hand is reached later by NextHand, which skips
    // it if it is at 21.
    if (right.Total() >= kBlackjack)
        NextHand();
    return true;
}

bool TBlackjackRound::Stand()
{
    if (Step != TRoundStep::PlayerTurn || CurrentHand < 1)
        return false;
    NextHand();
    return true;
}

std::optional<Amount> TBlackjackRound::Surrender()
{
    if (!CanDecide() || Current().Bet <= 0)
        return std::nullopt;
    TBlackjackHand& hand = Current();
    // The refund is worked out before the bet is cleared. With its bet at 0, the hand is later
    // skipped by both NextHand and Settle.
    const Amount refund = SurrenderRefund(hand.Bet);
    hand.Surrendered = true;
    hand.Bet = 0;
    NextHand();
    return refund;
}

bool TBlackjackRound::TakeInsurance()
{
    if (Step != TRoundStep::PlayerTurn || InsuranceState != TInsuranceState::Offered || Current().Insured)
        return false;
    // Insuring the current hand also ends its turn at the insurance question; NextHand moves on.
    Current().Insured = true;
    NextHand();
    return true;
}

bool TBlackjackRound::ApplyInsurance(const std::array<bool, kBlackjackHands + 1>& insured)
{
    if (InsuranceState != TInsuranceState::Offered
        || (Step != TRoundStep::PlayerTurn && Step != TRoundStep::InsuranceDue))
        return false;
    // Only hands that were asked can be insured: ones with a bet still to play.
    for (int h = 1; h <= kBlackjackHands; ++h) {
        const TBlackjackHand& hand = Hand(h);
        // Every flag is checked before any is applied, so one flag on a hand with no bet, or on
        // one at 21 or more, refuses the whole set.
        if (insured[static_cast<std::size_t>(h)] && (hand.Bet <= 0 || hand.Total() >= kBlackjack))
            return false;
    }
    for (int h = 1; h <= kBlackjackHands; ++h)
        Hand(h).Insured = insured[static_cast<std::size_t>(h)];
    Step = TRoundStep::InsuranceDue;
    return true;
}

bool TBlackjackRound::ResolveInsurance(TCardValue holeCard)
{
    if (Step != TRoundStep::InsuranceDue)
        return false;
    InsuranceState = TInsuranceState::Decided;
    DealerCards[1] = holeCard;
    DealerCount = 2;
    // A dealer blackjack goes straight to the dealer's turn. Otherwise the hole card is hidden
    // again and play restarts with the first hand found below kRestartHand.
    if (DealerTotal() == kBlackjack) {
        Step = TRoundStep::DealerTurn;
        return true;
    }
    Step = TRoundStep::PlayerTurn;
    CurrentHand = kRestartHand;
    DealerCount = 1;
    NextHand();
    return true;
}

void TBlackjackRound::TurnHoleCard(TCardValue holeCard)
{
    DealerCards[1] = holeCard;
    DealerCount = 2;
}

void TBlackjackRound::DealerTakes(TCardValue card)
{
    // Once the dealer holds kMaxHandCards cards, further cards are dropped.
    if (DealerCount < kMaxHandCards)
        DealerCards[static_cast<std::size_t>(DealerCount++)] = card;
}

void TBlackjackRound::PlayDealer(TCardValue holeCard, const CardSource& next)
{
    TurnHoleCard(holeCard);
    // The loop keeps drawing while DealerDraws holds for the cards now held.
    while (DealerDraws())
        DealerTakes(next());
}

std::array<std::optional<THandSettlement>, kBlackjackHands + 1> TBlackjackRound::Settle() const
{
    std::array<std::optional<THandSettlement>, kBlackjackHands + 1> results;
    for (int h = kBlackjackHands; h >= 1; --h) {
        const TBlackjackHand& hand = Hand(h);
        // A hand with no bet, including a surrendered one, gets no settlement entry.
        if (hand.Bet <= 0)
            continue;
        results[static_cast<std::size_t>(h)] = SettleHand(
            {hand.Held(), hand.Bet, hand.Split, hand.Doubled, hand.Surrendered, hand.Insured}, DealerHeld());
    }
    return results;
}

Amount TBlackjackRound::SettlementTotal() const
{
    Amount total = 0;
    for (const auto& result : Settle())
        if (result)
            total += result->Payout + result->InsurancePayout;
    return total;
}

void TBlackjackRound::Reset()
{
    Hands = {};
    DealerCards = {};
    DealerCount = 0;
    CurrentHand = 0;
    InsuranceState = TInsuranceState::NotOffered;
    Step = TRoundStep::Betting;
}

void TBlackjackRound::OfferInsurance()
{
    // Insurance is offered only with an ace showing, on a current hand of exactly two cards, and
    // never again once it is Decided.
    if (Step == TRoundStep::PlayerTurn && CurrentHand >= 1 && CurrentHand <= kBlackjackHands
        && DealerShowsAce() && Current().Count == 2 && InsuranceState != TInsuranceState::Decided)
        InsuranceState = TInsuranceState::Offered;
}

void TBlackjackRound::NextHand()
{
    for (;;) {
        int found = 0;
        // The search starts one below the current hand. std::min keeps a CurrentHand above 6 from
        // starting past hand 6; for example, 7 starts the search at hand 6.
        for (int h = std::min(CurrentHand, kBlackjackHands + 1) - 1; h >= 1; --h) {
            if (Hand(h).Bet > 0) {
                found = h;
                break;
            }
        }
        if (found == 0)
            break;
        CurrentHand = found;
        // A hand at 21 or more gets no turn, and the search carries on below it.
        if (Current().Total() < kBlackjack) {
            Step = TRoundStep::PlayerTurn;
            OfferInsurance();
            return;
        }
    }
    // Once no hand is left to play, offered insurance must be answered before the dealer plays.
    Step = InsuranceState == TInsuranceState::Offered ? TRoundStep::InsuranceDue : TRoundStep::DealerTurn;
}

} // namespace korvella
