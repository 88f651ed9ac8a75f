// One account's casino war as the server stores it between commands: the round and the shoe.
#pragma once

#include "games/cards/war/WarRules.h"
#include "games/common/Deck.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

struct WarRecord {
    TWarRound Round;
    // The six-deck shoe the server deals every card game's cards from.
    TShoe Shoe;

    // One line of space-separated fields, then the shoe's cards as the part the store keeps apart
    // (server/RecordFields.h):
    //   war2 step=<0..2> cur=<box> dealer=<code> dw=<0|1> war=<code>
    //   b<n>=<main>,<tie>,<state 0..6>,<card code><war card code> (n = 1..5) pos=<cards dealt>
    //   <312 card letters>
    // Codes are the two-character card codes of the replies; an absent card is written as nothing.
    std::string Save() const;
    // Nothing for a text that is not a whole, consistent record. Reads the older one-line "war1" too.
    static std::optional<WarRecord> Load(std::string_view text);
};

} // namespace korvella
