// Five-card poker hands: the category and the ranks that break ties, shared by every poker game.
#pragma once

#include "games/common/CardValue.h"

#include <array>
#include <compare>
#include <span>

namespace korvella
{

// The standard poker categories, weakest first (video poker pays on these; Caribbean stud puts ace–king
// between nothing and a pair on top of them).
enum class PokerCategory : int {
    HighCard = 0,
    OnePair = 1,
    TwoPairs = 2,
    ThreeOfAKind = 3,
    Straight = 4,
    Flush = 5,
    FullHouse = 6,
    FourOfAKind = 7,
    StraightFlush = 8,
    RoyalFlush = 9,
};

// A hand's category and its ranks in poker order: the ranks of the largest groups first (the pair before
// its kickers, the trips before the pair of a full house), each group's rank highest first, then the
// single cards highest first. A straight lists its cards from the top, and the wheel A-2-3-4-5 is five
// high: its ace counts as 0, below the deuce (rank 1). Cards that are no face (a back, an empty slot)
// take no part: a hand with fewer than five faces can make no straight or flush, and its missing ranks
// are 0. Two hands compare category first, then these ranks in order.
struct TPokerHand {
    PokerCategory Category = PokerCategory::HighCard;
    std::array<int, 5> Ranks {};

    friend constexpr auto operator<=>(const TPokerHand&, const TPokerHand&) = default;
};

inline constexpr int kPokerHandSize = 5;
inline constexpr int kAceRank = 13;
inline constexpr int kKingRank = 12;

TPokerHand EvaluatePokerHand(std::span<const TCardValue, kPokerHandSize> cards);

// True when the hand holds a card of this rank (1..13).
bool HoldsRank(std::span<const TCardValue, kPokerHandSize> cards, int rank);

} // namespace korvella
