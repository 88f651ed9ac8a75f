// One account's Caribbean stud as the server stores it between commands: the round and the deck.
#pragma once

#include "games/cards/caribbean/CaribbeanRules.h"
#include "games/common/Deck.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

struct CaribbeanRecord {
    // A round is in play from the deal to the call or fold.
    bool InPlay = false;
    int ExchangeCount = 0;
    int Ante = 0;
    TCaribbeanHand Player {};
    TCaribbeanHand Dealer {};
    // The deck the round deals from; between rounds the order the next round will deal, from its first card.
    TShoe Deck {1};

    // One line of space-separated fields:
    //   cp1 play=<0|1> chg=<0..3> ante=<0..300> h=<codes> d=<codes> deck=<position>:<52 codes>
    // The deck's position there is the 1-based place of the next card (53 when all are dealt).
    // h and d hold the five cards of a round in play and are empty between rounds.
    std::string Save() const;
    // Nothing for a text that is not a whole, consistent record.
    static std::optional<CaribbeanRecord> Load(std::string_view text);
};

} // namespace korvella
