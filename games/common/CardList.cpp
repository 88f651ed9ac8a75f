// The blackjack and war form of card lists in replies.
#include "games/cards/CardParsing.h"

#include <string>

namespace korvella
{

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

} // namespace korvella
