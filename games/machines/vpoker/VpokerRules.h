// Video poker's rules: jacks-or-better hand ranks, the pay table, the bet steps, the automatic hold,
// the double-up and the counting of a taken win. Pure: the client and the server both build them.
#pragma once

#include "base/Amount.h"
#include "games/common/CardValue.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace korvella
{

inline constexpr int kVpokerCards = 5;
using TVpokerHand = std::array<TCardValue, kVpokerCards>;
// Per position 1..5 (index 0..4): true where the card stays.
using TVpokerHolds = std::array<bool, kVpokerCards>;

// Hand ranks 0..10 in the order of the pay table.
namespace VpokerRank
{
inline constexpr int Nothing = 0;
inline constexpr int AceKing = 1; // named by the pay table, never paid
inline constexpr int HighPair = 2;
inline constexpr int TwoPairs = 3;
inline constexpr int ThreeOfKind = 4;
inline constexpr int Straight = 5;
inline constexpr int Flush = 6;
inline constexpr int FullHouse = 7;
inline constexpr int FourOfKind = 8;
inline constexpr int StraightFlush = 9;
inline constexpr int RoyalFlush = 10;
} // namespace VpokerRank
inline constexpr int kVpokerRanks = 11;

inline constexpr std::array<int, kVpokerRanks> PayMultipliers {0, 0, 1, 2, 3, 4, 6, 9, 25, 50, 250};
inline constexpr std::array<std::string_view, kVpokerRanks> HandNames {"", "Ace,King", "High Pair",
    "Two pairs", "Three Of Kind", "Straight", "Flush", "Full House", "Four Of Kind", "Straight Flush",
    "Royal Flush"};

// The bets in cents, bet index 1..9.
inline constexpr int kBetSteps = 9;
inline constexpr std::array<int, kBetSteps> BetSteps {5, 10, 15, 20, 25, 50, 100, 200, 300};
inline constexpr int kEntryBetIndex = 2;

// The bet of index 1..9 as an amount.
Amount BetAmount(int betIndex);
// The index 1..9 of a bet amount, or 0 for an amount that is no step.
int BetIndexOf(Amount bet);
// One step up (+1) or down (-1), kept within 1..9.
int StepBet(int betIndex, int direction);

// The jacks-or-better rank of five cards: a pair pays from jacks up, A-2-3-4-5 is a straight and, in
// one suit, a straight flush rather than a royal. A card that is no face (the back) counts in no rank
// and never makes a flush.
int EvaluateHand(const TVpokerHand& hand);

// bet x the multiplier of the hand's rank: the stake was taken at the deal, so a high pair returns it.
Amount WinOf(Amount bet, int handRank);

// The cards of a freshly dealt hand that already pay: the smallest group of cards (two, then three,
// then four, then all five) that alone makes the hand's rank; nothing for a hand that pays nothing.
TVpokerHolds AutoHold(const TVpokerHand& hand);

// The double-up: the picked card against the dealer's, by rank alone (the ace highest).
enum class TDoubleOutcome { Lost, Tie, Doubled };
TDoubleOutcome CompareDouble(TCardValue dealer, TCardValue picked);
Amount WinAfterDouble(Amount win, TDoubleOutcome outcome);

// Counting a taken win into the balance: 20 steps plus one per half unit of the win, at most 50.
int TakeWinSteps(Amount win);
// The balance after step 1..TakeWinSteps(win) of counting `win` into `balance`: each step moves an
// equal share (to the nearest ten-thousandth), and the last one lands on balance + win exactly.
Amount TakeWinBalance(Amount balance, Amount win, int step);

} // namespace korvella
