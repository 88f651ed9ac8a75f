// Hands and decks for the video poker tests, written as card codes ("T1 J1 Q1 K1 A1").
#pragma once

#include "games/machines/vpoker/TVpokerRound.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace korvella::testing
{

inline TCardValue Card(const std::string& code)
{
    const auto card = ReadVpokerCard("H(" + code + ")", 1);
    EXPECT_TRUE(card) << code << " is no card";
    return card.value_or(kCardBack);
}

inline TVpokerHand Hand(const std::string& codes)
{
    TVpokerHand hand {};
    std::istringstream words(codes);
    std::string code;
    for (TCardValue& card : hand) {
        words >> code;
        card = Card(code);
    }
    return hand;
}

// A full deck whose first cards are the given ones, the rest in order.
inline TVpokerDeck Stacked(const std::string& codes)
{
    TVpokerDeck deck {};
    std::size_t n = 0;
    std::istringstream words(codes);
    std::string code;
    while (words >> code)
        deck[n++] = Card(code);
    for (int suit = 1; suit <= kSuitCount; ++suit)
        for (int rank = 1; rank <= kRankCount; ++rank) {
            const TCardValue card {static_cast<std::uint8_t>(rank), static_cast<std::uint8_t>(suit)};
            if (std::find(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(n), card)
                == deck.begin() + static_cast<std::ptrdiff_t>(n))
                deck[n++] = card;
        }
    return deck;
}

inline std::string Codes(std::span<const TCardValue> cards)
{
    return VpokerCardCodes(cards);
}

} // namespace korvella::testing
