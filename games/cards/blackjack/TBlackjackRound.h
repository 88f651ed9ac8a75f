// One blackjack round as a state machine over plain data: the deal, each decision, the insurance round,
// the order hands are played in and the dealer's draw. The client table and the server both follow it.
#pragma once

#include "games/cards/blackjack/BlackjackRules.h"

#include <array>
#include <functional>
#include <optional>

namespace korvella
{

// Hands 1..6; the boxes are hands 2, 4 and 6, and splitting box b makes hand b - 1 beside it.
inline constexpr int kBlackjackHands = 6;
inline constexpr std::array<int, 3> kBlackjackBoxes {2, 4, 6};
// CurrentHand after the insurance round: play starts again from the right.
inline constexpr int kRestartHand = 8;

struct TBlackjackHand {
    std::array<TCardValue, kMaxHandCards> Cards {};
    int Count = 0;
    int Bet = 0; // whole dollars
    bool Split = false;
    bool Doubled = false;
    bool Surrendered = false;
    bool Insured = false;

    std::span<const TCardValue> Held() const { return {Cards.data(), static_cast<std::size_t>(Count)}; }
    int Total() const { return HandTotals(Held()).Total(); }
};

// Insurance in a round: not offered, being offered (hand by hand), decided for every hand.
enum class TInsuranceState { NotOffered = 0, Offered = 1, Decided = 2 };

// Where a round stands between two calls.
enum class TRoundStep {
    Betting, // no round on the table
    PlayerTurn, // CurrentHand waits for a decision (or, with insurance offered, for its insurance answer)
    InsuranceDue, // every hand was asked about insurance; the answers go out together
    DealerTurn, // no decision left: the dealer plays and the round is settled
};

class TBlackjackRound
{
public:
    // Gives the next card the round needs, in the order it needs them.
    using CardSource = std::function<TCardValue()>;

    std::array<TBlackjackHand, kBlackjackHands + 1> Hands {}; // [0] unused
    std::array<TCardValue, kMaxHandCards> DealerCards {};
    // Dealer cards that count: 1 while hands are played (the hole card waits in slot 2), then all drawn.
    int DealerCount = 0;
    int CurrentHand = 0;
    TInsuranceState InsuranceState = TInsuranceState::NotOffered;
    TRoundStep Step = TRoundStep::Betting;

    std::span<const TCardValue> DealerHeld() const
    {
        return {DealerCards.data(), static_cast<std::size_t>(DealerCount)};
    }
    int DealerTotal() const { return HandTotals(DealerHeld()).Total(); }
    bool DealerShowsAce() const;
    TBlackjackHand& Current() { return Hands.at(static_cast<std::size_t>(CurrentHand)); }
    const TBlackjackHand& Hand(int hand) const { return Hands.at(static_cast<std::size_t>(hand)); }
    TBlackjackHand& Hand(int hand) { return Hands.at(static_cast<std::size_t>(hand)); }

    // Bets for boxes 2, 4, 6 that may be dealt: each 0..kMaxBoxBet, not all 0.
    static bool ValidBets(const std::array<int, 3>& bets);
    // The sum the deal stakes.
    static int BetsTotal(const std::array<int, 3>& bets);

    // First cards of boxes 6, 4, 2, the dealer's up card, second cards, then the hole card. With a dealer
    // blackjack the round goes straight to the dealer; else play starts at the rightmost box. Under an ace,
    // with holeWaitsForInsurance, a dealer blackjack waits for the insurance round (the hole card is not
    // looked at until then); a table that is shown the hole card at once goes straight to the dealer.
    bool Deal(const std::array<int, 3>& bets, const CardSource& next, bool holeWaitsForInsurance = true);

    bool CanDecide() const
    {
        return Step == TRoundStep::PlayerTurn && InsuranceState != TInsuranceState::Offered
            && CurrentHand >= 1;
    }
    bool Hit(const CardSource& next);
    bool CanDouble() const;
    bool DoubleDown(const CardSource& next);
    bool CanSplit() const;
    // The box's new second card comes first, then the new hand's.
    bool Split(const CardSource& next);
    // Also declines insurance while it is offered.
    bool Stand();
    // The bet's half that goes back, or nothing when the hand cannot surrender.
    std::optional<Amount> Surrender();

    // Insuring the current hand while insurance is offered (the client asks hand by hand).
    bool TakeInsurance();
    // The server learns every hand's answer at once: flags for hands 1..6 (index 0 unused).
    bool ApplyInsurance(const std::array<bool, kBlackjackHands + 1>& insured);
    // With every answer in, the hole card decides: a dealer blackjack ends the round, else play starts again
    // from the right without insurance.
    bool ResolveInsurance(TCardValue holeCard);

    // The dealer's turn: turns the hole card and draws below kDealerStands, at most kMaxHandCards cards.
    bool DealerDraws() const { return DealerTotal() < kDealerStands && DealerCount < kMaxHandCards; }
    void TurnHoleCard(TCardValue holeCard);
    void DealerTakes(TCardValue card);
    void PlayDealer(TCardValue holeCard, const CardSource& next);

    // Hands 6 down to 1 with a bet; THandSettlement per hand (index 0 unused, Bet 0 hands left default).
    std::array<std::optional<THandSettlement>, kBlackjackHands + 1> Settle() const;
    // Everything a settled round pays back.
    Amount SettlementTotal() const;

    // Hands empty, boxes at rest, no current hand, betting.
    void Reset();

    // Marks insurance as offered when the current hand needs it (dealer's ace, two cards, not yet decided).
    void OfferInsurance();
    // The current hand is finished: the next hand to the left with a bet, the insurance answers, or the
    // dealer.
    void NextHand();
};

} // namespace korvella
