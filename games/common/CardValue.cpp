// Card ranks and their reply characters.
#include "games/common/CardValue.h"

#include <string>

namespace korvella
{

int RankOfCharacter(char c)
{
    const std::size_t at = kRankCharacters.find(c);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string CardCode(TCardValue card)
{
    if (!IsFace(card))
        return {};
    return {kRankCharacters[card.Rank - 1u], static_cast<char>('0' + card.Suit)};
}

std::optional<TCardValue> CardFromCode(std::string_view code)
{
    if (code.size() != 2 || code[1] < '0' || code[1] > '9')
        return std::nullopt;
    const TCardValue card {
        static_cast<std::uint8_t>(RankOfCharacter(code[0])), static_cast<std::uint8_t>(code[1] - '0')};
    if (!IsFace(card))
        return std::nullopt;
    return card;
}

} // namespace korvella
