// Cards for blackjack tests written the way replies spell them ("A4", "K1"), and scripted card sources.
#pragma once

#include "games/common/CardValue.h"

#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace korvella::test
{

// "A" is the ace of suit 1; "A3" the ace of suit 3; "-" the card back.
inline TCardValue Card(std::string_view code)
{
    if (code == "-")
        return kCardBack;
    const auto rank = kRankCharacters.find(code.at(0));
    if (rank == std::string_view::npos)
        throw std::invalid_argument("no such rank");
    const int suit = code.size() > 1 ? code[1] - '0' : 1;
    return {static_cast<std::uint8_t>(rank + 1), static_cast<std::uint8_t>(suit)};
}

inline std::vector<TCardValue> Cards(const std::vector<std::string_view>& codes)
{
    std::vector<TCardValue> cards;
    for (const auto code : codes)
        cards.push_back(Card(code));
    return cards;
}

// Deals the given cards in order, then fails the test loudly when the round wants more.
class ScriptedCards
{
public:
    ScriptedCards(std::initializer_list<std::string_view> codes)
        : cards(Cards(codes))
    {
    }
    explicit ScriptedCards(const std::vector<std::string_view>& codes)
        : cards(Cards(codes))
    {
    }
    std::function<TCardValue()> Source()
    {
        return [this] {
            if (next >= cards.size())
                throw std::out_of_range("the round asked for more cards than scripted");
            return cards[next++];
        };
    }
    std::size_t Used() const { return next; }

private:
    std::vector<TCardValue> cards;
    std::size_t next = 0;
};

} // namespace korvella::test
