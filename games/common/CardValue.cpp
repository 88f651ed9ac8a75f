// Card ranks and their reply characters.
#include "games/common/CardValue.h"

#include "games/common/CardList.h"

#include <array>
#include <string>

namespace korvella
{

namespace
{

// The server reads a whole shoe's codes for every command, so a rank is a table lookup, not a search.
constexpr std::array<std::uint8_t, 256> RankTable()
{
    std::array<std::uint8_t, 256> ranks {};
    for (std::size_t at = 0; at < kRankCharacters.size(); ++at)
        ranks[static_cast<unsigned char>(kRankCharacters[at])] = static_cast<std::uint8_t>(at + 1);
    return ranks;
}

constexpr std::array<std::uint8_t, 256> kRanks = RankTable();

} // namespace

int RankOfCharacter(char c)
{
    return kRanks[static_cast<unsigned char>(c)];
}

std::string CardCode(TCardValue card)
{
    return CardCodes({&card, 1});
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
