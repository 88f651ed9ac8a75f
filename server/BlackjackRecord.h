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

    // The round on one line of space-separated fields, then the shoe's cards after a kept-part break (the
    // store keeps that part apart: it changes only when the shoe is shuffled):
    //   bj2 step=<0..3> cur=<hand> ins=<0..2> dc=<dealer count> dealer=<codes>
    //   h<n>=<bet>,<split><doubled><surrendered><insured>,<codes> (n = 1..6) pos=<cards dealt>
    //   <312 card letters>
    // Codes are the two-character card codes of the replies, written one after another; card letters are
    // one letter a card (server/RecordFields.h).
    std::string Save() const;
    // Nothing for a text that is not a whole, consistent record. Reads this form and the older "bj1", which
    // is one line whose last field is shoe=<cards dealt>:<312 codes>.
    static std::optional<BlackjackRecord> Load(std::string_view text);
    // The step of a stored round, read and checked like Load does, but without reading the shoe.
    static std::optional<TRoundStep> StepOf(std::string_view text);
};

} // namespace korvella
