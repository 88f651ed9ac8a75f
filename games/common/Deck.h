// Decks and shoes of playing cards, shuffled by a random source the caller passes in: the game server
// passes a secure one, offline play one seeded from the system, tests a fixed seed.
#pragma once

#include "games/common/CardValue.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

inline constexpr int kDeckSize = kRankCount * kSuitCount; // 52
inline constexpr int kShoeDecks = 6;
inline constexpr int kShoeSize = kShoeDecks * kDeckSize; // 312

// Where shuffles draw from.
class TRandomSource
{
public:
    virtual ~TRandomSource() = default;
    // Uniform in 0..bound-1; `bound` is at least 1.
    virtual std::uint32_t Below(std::uint32_t bound) = 0;
};

// A 64-bit Mersenne twister. A game of money needs a shuffle that cannot be guessed from the clock, so
// the default one is seeded from the system's entropy; a fixed seed gives the same draws every time.
class TSeededRandom final : public TRandomSource
{
public:
    TSeededRandom();
    explicit TSeededRandom(std::uint64_t seed);
    std::uint32_t Below(std::uint32_t bound) override;

private:
    std::mt19937_64 engine_;
};

// `decks` whole decks in order: each deck suits 1..4, each suit ranks 1..13.
std::vector<TCardValue> OrderedDecks(int decks);
// Every order equally likely (Fisher-Yates over unbiased draws).
void ShuffleCards(std::span<TCardValue> cards, TRandomSource& random);

// Whole decks dealt one card after another, shuffled afresh when they run out.
class TShoe
{
public:
    // The decks in order and all dealt, so the first card comes from a fresh shuffle.
    TShoe()
        : TShoe(kShoeDecks)
    {
    }
    explicit TShoe(int decks);

    int Size() const { return static_cast<int>(cards_.size()); }
    // Refills the shoe and shuffles it; dealing starts again from its first card.
    void Shuffle(TRandomSource& random);
    // The next card; an exhausted shoe is shuffled first.
    TCardValue Next(TRandomSource& random);
    // Cards dealt since the last shuffle.
    int Position() const { return position_; }
    // Three quarters are out: the next round should start from a fresh shuffle.
    bool PastCutCard() const { return position_ >= Size() * 3 / 4; }
    const std::vector<TCardValue>& Cards() const { return cards_; }

    // "<position>:<card codes>" and back; a text that is not a whole shoe of `decks` decks gives nothing.
    // Tests stack shoes with repeated cards, so which faces the codes hold is not checked here.
    std::string Save() const;
    static std::optional<TShoe> Load(std::string_view text, int decks = kShoeDecks);
    // A shoe of `decks` decks holding `cards` with `position` of them dealt; nothing when the count is wrong.
    static std::optional<TShoe> FromCards(
        std::vector<TCardValue> cards, int position, int decks = kShoeDecks);

private:
    std::vector<TCardValue> cards_;
    int position_ = 0;
};

} // namespace korvella
