// The server's six-deck blackjack shoe: shuffled from the system's secure random source, reshuffled once
// the cut card comes out.
#pragma once

#include "games/cards/CardValue.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

class BlackjackShoe
{
public:
    static constexpr int kDecks = 6;
    static constexpr int kCards = kDecks * kRankCount * kSuitCount; // 312
    // Three quarters in: the next round starts from a fresh shuffle.
    static constexpr int kCutCard = kCards * 3 / 4;

    // A filled, shuffled shoe.
    BlackjackShoe();

    void Shuffle();
    // The next card; an exhausted shoe (only possible inside a very long round) is refilled and shuffled.
    TCardValue Next();
    bool PastCutCard() const { return position >= kCutCard; }
    int Position() const { return position; }
    const std::array<TCardValue, kCards>& Cards() const { return cards; }

    // "<position>:<card codes>" and back; a text that is no whole shoe gives nothing.
    std::string Save() const;
    static std::optional<BlackjackShoe> Load(std::string_view text);

private:
    std::array<TCardValue, kCards> cards {};
    int position = 0; // 0-based index of the next card
};

// "K3" for a face; "" for anything else.
std::string CardText(TCardValue card);
// The card of a two-character code, or nothing.
std::optional<TCardValue> CardFromText(std::string_view code);

} // namespace korvella
