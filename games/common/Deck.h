// The local six-deck shoe blackjack and war deal from when they play offline.
#pragma once

#include "games/cards/CardValue.h"

#include <array>
#include <cstdint>
#include <random>

namespace korvella
{

inline constexpr int kShoeDecks = 6;
inline constexpr int kShoeSize = kShoeDecks * kRankCount * kSuitCount; // 312

class TShoe
{
public:
    // Seeded from std::random_device: every shoe deals differently.
    TShoe();
    // A fixed seed gives the same order every time (tests pin a deal with it).
    explicit TShoe(std::uint64_t seed);

    // Six decks in order (each deck suits 1..4, each suit ranks 1..13), position 1.
    void Fill();
    // A uniform shuffle of the 312 cards in place (Fisher-Yates); the position is kept.
    void ShuffleShoe();
    // The card at the position; the position advances, and once past the last card the shoe is
    // shuffled again and dealing restarts at 1.
    TCardValue Next();

    int Position() const { return position_; }
    void SetPosition(int position);
    const std::array<TCardValue, kShoeSize>& Cards() const { return cards_; }

private:
    // Uniform in 0..bound-1 without the bias a plain modulo would bring.
    std::uint64_t Below(std::uint64_t bound);

    std::array<TCardValue, kShoeSize> cards_ {};
    int position_ = 1;
    std::mt19937_64 random_;
};

} // namespace korvella
