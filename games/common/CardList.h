// Card lists in server replies: "H" + hand number + "(" + two-character card codes + ")", the dealer
// being hand 0 ("H2(K3T1)H0(A4)"). One writer for the server, one reader for the tables, and the bare
// code runs the server stores its rounds and shoes with.
#pragma once

#include "games/common/CardValue.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

// "H<hand>(<codes>)".
std::string CardListText(int hand, std::span<const TCardValue> cards);

// Card `card` (1-based; 0 reads as 1) of hand `hand`'s list in `reply`. The list starts right
// after the key "H<hand>("; without the key it is taken from the third character, the way the
// client has always read a reply that lists one hand only. A card beyond the reply's end is
// the back; a character that is no rank (the ")" that closes a list) gives rank 0; a suit that
// is not a digit reads as suit 1.
TCardValue ParseReplyCard(std::string_view reply, int hand, int card);

// The codes of `cards` one after another ("K3T1"); values that are no face write nothing.
std::string CardCodes(std::span<const TCardValue> cards);
// The faces of a run of codes, or nothing when any code is no face or the length is odd.
std::optional<std::vector<TCardValue>> CardsFromCodes(std::string_view codes);

} // namespace korvella
