// Caribbean stud's rules: the hand ranks, the dealer's qualification, the settlement of a call and the
// price of an exchange. Shared by the table and the game server; the 52-card deck is a one-deck TShoe.
#pragma once

#include "games/common/CardValue.h"
#include "games/common/PokerHand.h"

#include <array>
#include <compare>
#include <cstdint>
#include <span>

namespace korvella
{

inline constexpr int kCaribbeanCards = kPokerHandSize;
using TCaribbeanHand = std::array<TCardValue, kCaribbeanCards>;

// The table's hand ranks: 0 nothing, 1 ace and king, then one pair (2) up to a royal flush (10).
inline constexpr int kCaribbeanNothing = 0;
inline constexpr int kCaribbeanAceKing = 1;
inline constexpr int kCaribbeanRoyalFlush = 10;
inline constexpr int kCaribbeanMaxAnte = 300;
// The deal counts as exchange 1; two paid exchanges follow it at most.
inline constexpr int kCaribbeanLastExchange = 2;

// A hand's rank on this table and its poker ranks, which break a tie between equal table ranks.
struct TCaribbeanResult {
    int Rank = kCaribbeanNothing;
    TPokerHand Hand;

    friend constexpr std::strong_ordering operator<=>(const TCaribbeanResult& a, const TCaribbeanResult& b)
    {
        if (const auto byRank = a.Rank <=> b.Rank; byRank != 0)
            return byRank;
        return a.Hand.Ranks <=> b.Hand.Ranks;
    }
    friend constexpr bool operator==(const TCaribbeanResult& a, const TCaribbeanResult& b)
    {
        return (a <=> b) == 0;
    }
};

TCaribbeanResult EvaluateCaribbean(std::span<const TCardValue, kCaribbeanCards> cards);

// The dealer plays with ace–king or better.
constexpr bool DealerQualifies(const TCaribbeanResult& dealer)
{
    return dealer.Rank > kCaribbeanNothing;
}

// What a winning call against a qualified dealer pays per called unit: 1, 1, 2, 3, 4, 5, 7, 20, 50, 100
// for ranks 1..10; 0 for nothing (which only wins when the dealer does not qualify).
int CaribbeanMultiplier(int rank);

// The hand-name picture "win<n>": the rank's own for ranks 1..10, 12 for the player's nothing and 11
// for the dealer's.
int CaribbeanPictureNumber(int rank, bool dealer);

enum class CaribbeanOutcome { PlayerWins, DealerWins, Push };

// A dealer who does not qualify loses to any hand; otherwise the better hand wins and equal hands push.
CaribbeanOutcome SettleCaribbean(const TCaribbeanResult& player, const TCaribbeanResult& dealer);

// Everything a called hand gives back, in whole dollars, for an ante A (the call is 2A): beating a
// qualified dealer 4A + 2A × multiplier, a dealer who does not qualify 4A, a push 3A, a loss 0.
std::int64_t CaribbeanReturn(
    const TCaribbeanResult& player, const TCaribbeanResult& dealer, std::int64_t ante);

// An exchange of `chosen` cards costs the ante for each card, times the exchange count (1 after the deal).
constexpr std::int64_t ExchangeCost(std::int64_t ante, int exchangeCount, int chosen)
{
    return ante * exchangeCount * chosen;
}

// An exchange may be made while the count is at most 2, with at least one card chosen, and only when the
// balance still covers the call (2 × ante) once the exchange is paid.
constexpr bool ExchangeAllowed(std::int64_t balance, std::int64_t ante, int exchangeCount, int chosen)
{
    return exchangeCount >= 1 && exchangeCount <= kCaribbeanLastExchange && chosen >= 1
        && chosen <= kCaribbeanCards && balance >= ExchangeCost(ante, exchangeCount, chosen) + 2 * ante;
}

// A chip click on the ante: the new ante, or the old one when the click is refused (above 300, below 0, or
// a chip the balance cannot pay for). Balance in ten-thousandths, like every amount.
int PlaceAnteChip(int ante, int chipValue, bool add, std::int64_t balance);

} // namespace korvella
