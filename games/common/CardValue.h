// A playing card as the card tables keep it, and its two-character code in server replies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

// Rank 1..13 is "2".."A" (the position in kRankCharacters), 14 the card back, 0 an empty slot.
// Suit 1..4 is the row of the deck picture.
struct TCardValue {
    std::uint8_t Rank = 0;
    std::uint8_t Suit = 0;

    friend constexpr bool operator==(const TCardValue&, const TCardValue&) = default;
};

inline constexpr std::string_view kRankCharacters = "23456789TJQKA";
inline constexpr int kRankCount = 13;
inline constexpr int kSuitCount = 4;
inline constexpr std::uint8_t kBackRank = 14;
inline constexpr TCardValue kCardBack {kBackRank, 1};
inline constexpr TCardValue kNoCard {0, 0};

// True for ranks 1..13 with suits 1..4: a card the deck picture has a face for.
constexpr bool IsFace(TCardValue card)
{
    return card.Rank >= 1 && card.Rank <= kRankCount && card.Suit >= 1 && card.Suit <= kSuitCount;
}

// 1..13 for a rank character, 0 for any other character.
int RankOfCharacter(char c);

// The reply form of a face ("K3"); empty for a value that is no face.
std::string CardCode(TCardValue card);

// The face of a two-character code ("K3"), or nothing for any text that is not exactly one face.
std::optional<TCardValue> CardFromCode(std::string_view code);

} // namespace korvella
