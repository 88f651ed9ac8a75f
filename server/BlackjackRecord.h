// One account's blackjack as the server stores it between commands: the round and the shoe.
#pragma once

#include "games/cards/blackjack/TBlackjackRound.h"
#include "games/common/Deck.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

struct BlackjackRecord {
    TBlackjackRound Round;
    // Six decks; a new record's shoe is all dealt, so its first round shuffles it.
    TShoe Shoe;

    // One line of space-separated fields:
    //   bj1 step=<0..3> cur=<hand> ins=<0..2> dc=<dealer count> dealer=<codes>
    //   h<n>=<bet>,<split><doubled><surrendered><insured>,<codes> (n = 1..6) shoe=<position>:<312 codes>
    // Codes are the two-character card codes of the replies, written one after another.
    std::string Save() const;
    // Nothing for a text that is not a whole, consistent record.
    static std::optional<BlackjackRecord> Load(std::string_view text);
};

} // namespace korvella
