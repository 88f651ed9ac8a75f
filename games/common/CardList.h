// Reading one card out of a blackjack or war reply ("H" + hand + "(" followed by card codes).
#pragma once

#include "games/cards/CardValue.h"

#include <string_view>

namespace korvella
{

// Card `card` (1-based; 0 reads as 1) of hand `hand`'s list in `reply`. The list starts right
// after the key "H<hand>("; without the key it is taken from the third character, the way the
// client has always read a reply that lists one hand only. A card beyond the reply's end is
// the back; a character that is no rank (the ")" that closes a list) gives rank 0; a suit that
// is not a digit reads as suit 1.
TCardValue ParseReplyCard(std::string_view reply, int hand, int card);

} // namespace korvella
