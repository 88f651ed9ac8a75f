// Blackjack's pure rules: card values, totals and their labels, natural hands, settlement, chip bets.
#pragma once

#include "base/Amount.h"
#include "games/common/CardValue.h"

#include <span>
#include <string>
#include <vector>

namespace korvella
{

inline constexpr int kBlackjack = 21;
// The dealer draws below this total and stands on it, soft or hard.
inline constexpr int kDealerStands = 17;
inline constexpr int kMaxBoxBet = 300;
inline constexpr int kMaxHandCards = 15;

// Score texts drawn with the score font: its picture has these characters where the words are.
inline constexpr std::string_view kBustText = "~!@";
inline constexpr std::string_view kDealerBlackjackText = "<>?\"{;|]";
inline constexpr std::string_view kPushText = "`-+}";

// 2..9 count their number, T J Q K count 10, the ace 1; a back or an empty slot counts nothing.
int CardLowValue(TCardValue card);
// As the low value, but the ace counts 11.
int CardHighValue(TCardValue card);

struct THandTotals {
    int Low = 0; // every ace 1
    int High = 0; // every ace 11
    // High while it does not bust, else Low: every ace counts alike, so two aces make 2.
    int Total() const { return High <= kBlackjack ? High : Low; }
};
THandTotals HandTotals(std::span<const TCardValue> cards);

// Twenty-one with the first two cards on a hand that did not come from a split.
bool IsNatural(std::span<const TCardValue> cards, bool splitHand);

// What the total label of a player's hand says and which voices announce it.
struct TTotalLabel {
    std::string Text;
    std::vector<std::string> Voices;
    bool Bust = false;
};
TTotalLabel HandTotalLabel(std::span<const TCardValue> cards);
TTotalLabel DealerTotalLabel(std::span<const TCardValue> cards);

enum class THandOutcome { Natural, Win, Lose, Push };

// A hand as settlement sees it.
struct TSettleInput {
    std::span<const TCardValue> Cards;
    int Bet = 0; // whole dollars, after any double
    bool Split = false;
    bool Doubled = false;
    bool Surrendered = false;
    bool Insured = false;
};

struct THandSettlement {
    THandOutcome Outcome = THandOutcome::Lose;
    // What the balance gains for the hand itself (the stake was taken when it was placed).
    Amount Payout = 0;
    // What the insurance returns: only after a dealer blackjack.
    Amount InsurancePayout = 0;
    // "Win: $..." or "Lose: $..."; the push text for a push (shown where the total stood).
    std::string Label;
    // "Ins: $..." when the insurance paid, else empty (the insurance label is erased).
    std::string InsuranceLabel;
};

// A natural wins 3 to 2 even against a dealer blackjack; a dealer blackjack beats everything else; a bust
// or a surrendered hand loses; then the dealer's bust, then the higher total.
THandSettlement SettleHand(const TSettleInput& hand, std::span<const TCardValue> dealerCards);

// The half of a bet a surrender gives back, and its label ("Lose: $2.5").
Amount SurrenderRefund(int bet);
std::string SurrenderLabel(int bet);
// "Ins: $12.50": the insurance label for an amount.
std::string InsuranceText(Amount amount);
// Half of a box's bet, what insuring it costs.
Amount InsuranceStake(int bet);

// A chip click on a box: the new bet, or the old one when the click is refused (above kMaxBoxBet, below
// 0, or a chip the balance cannot pay for).
int PlaceChipBet(int bet, int chipValue, bool add, Amount balance);

// Screen box areas of the betting phase: 2, 4 or 6 for a point inside one, else 0.
int BoxAt(int x, int y);

} // namespace korvella
