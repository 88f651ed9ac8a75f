// One player's video poker hand as the server plays it: deal, draw, any number of double-ups, take.
// Pure: the caller brings the shuffled decks and moves the money the steps report.
#pragma once

#include "games/machines/vpoker/VpokerProtocol.h"
#include "games/machines/vpoker/VpokerRules.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

inline constexpr int kVpokerDeckSize = kRankCount * kSuitCount;
using TVpokerDeck = std::array<TCardValue, kVpokerDeckSize>;

enum class TVpokerStage { Idle, Dealt, WinWaiting, DoubleWaiting };

class TVpokerRound
{
public:
    TVpokerStage Stage() const { return stage_; }
    int BetIndex() const { return betIndex_; }
    Amount Win() const { return win_; }
    // The cards on the machine's screen; while a double-up waits only the dealer card (index 0).
    const TVpokerHand& Cards() const { return cards_; }

    // Each step below is refused (nothing, the round unchanged) out of its turn.

    // A new hand at `betIndex` from a freshly shuffled deck: the five dealt cards.
    std::optional<TVpokerHand> Deal(int betIndex, const TVpokerDeck& shuffled);
    // The cards that are not held are replaced from the deck: the replacements in position order.
    // A paying hand waits for the player to take or double its win; any other hand is over.
    std::optional<std::vector<TCardValue>> Draw(const TVpokerHolds& holds);
    // Stakes the waiting win on a new deck: the dealer card.
    std::optional<TCardValue> StartDouble(const TVpokerDeck& shuffled);
    // The player's pick of position 2..5 against the dealer card: the cards of positions 2..5. A loss
    // ends the hand; a tie or a win waits again with the win kept or doubled.
    std::optional<std::array<TCardValue, 4>> Pick(int position);
    // Ends a hand whose win waits: the win to credit.
    std::optional<Amount> Take();

    // The "2:" line a reconnecting client restores the hand from; only for a hand in play.
    TVpokerResume Resume() const;

    // One line of space-separated fields:
    //   vp1 stage=<0..3> bet=<index> win=<amount> cards=<codes> deck=<position>:<52 codes>
    // An idle round saves as the empty text (the store forgets it).
    std::string Save() const;
    // Nothing for a text that is not a whole, consistent round.
    static std::optional<TVpokerRound> Load(std::string_view text);

private:
    TCardValue NextCard() { return deck_[static_cast<std::size_t>(position_++)]; }

    TVpokerStage stage_ = TVpokerStage::Idle;
    int betIndex_ = 1;
    Amount win_ = 0;
    TVpokerHand cards_ {};
    TVpokerDeck deck_ {};
    int position_ = 0; // 0-based index of the next card of deck_
};

} // namespace korvella
