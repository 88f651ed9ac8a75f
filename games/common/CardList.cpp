// Writing and reading card lists and code runs.
#include "games/common/CardList.h"

namespace korvella
{

std::string CardListText(int hand, std::span<const TCardValue> cards)
{
    return "H" + std::to_string(hand) + "(" + CardCodes(cards) + ")";
}

TCardValue ParseReplyCard(std::string_view reply, int hand, int card)
{
    TCardValue result = kCardBack;
    const std::string key = "H" + std::to_string(hand) + "(";
    const std::size_t found = reply.find(key);
    // Positions are 1-based here, as the reply format was first written down.
    std::size_t p = (found == std::string_view::npos ? 0 : found + 1) + 3;
    if (card > 0)
        p += 2 * static_cast<std::size_t>(card - 1);
    if (reply.size() < p + 1)
        return result;
    result.Rank = static_cast<std::uint8_t>(RankOfCharacter(reply[p - 1]));
    const char suit = reply[p];
    result.Suit = (suit >= '0' && suit <= '9') ? static_cast<std::uint8_t>(suit - '0') : 1;
    return result;
}

std::string CardCodes(std::span<const TCardValue> cards)
{
    std::string text;
    text.reserve(2 * cards.size());
    for (const TCardValue card : cards) {
        // A value that is no face (an empty slot, the back) has no code.
        if (!IsFace(card))
            continue;
        text += kRankCharacters[card.Rank - 1u];
        text += static_cast<char>('0' + card.Suit);
    }
    return text;
}

std::optional<std::vector<TCardValue>> CardsFromCodes(std::string_view codes)
{
    if (codes.size() % 2 != 0)
        return std::nullopt;
    std::vector<TCardValue> cards;
    cards.reserve(codes.size() / 2);
    for (std::size_t at = 0; at < codes.size(); at += 2) {
        const auto card = CardFromCode(codes.substr(at, 2));
        if (!card)
            return std::nullopt;
        cards.push_back(*card);
    }
    return cards;
}

} // namespace korvella
