// Card ranks and their reply characters.
#include "games/cards/CardValue.h"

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

} // namespace korvella
