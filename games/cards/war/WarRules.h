// Casino war's rules, shared by the table and the game server: the compare, the bet limits, what a
// deal, a war and a surrender make of a box's chips, and the round they add up to.
#pragma once

#include "base/Amount.h"
#include "games/common/CardValue.h"

#include <array>
#include <optional>

namespace korvella
{

inline constexpr int kWarBoxes = 5;
// Dollars per main bet and per tie bet.
inline constexpr int kWarLargestBet = 50;
// A tie pays the tie bet ten times itself, the stake included.
inline constexpr int kTieBetMultiple = 10;
// A war burns three cards before the dealer's war card.
inline constexpr int kWarBurntCards = 3;

// Main and tie bets of boxes 1..5 (index 0 is box 1), whole dollars.
struct TWarBets {
    std::array<int, kWarBoxes> Main {};
    std::array<int, kWarBoxes> Tie {};

    friend bool operator==(const TWarBets&, const TWarBets&) = default;
};

enum class TCompare { Lower, Equal, Higher };
// Rank against rank, ace highest; both must be faces (IsFace): a missing card is never compared.
TCompare CompareCards(TCardValue player, TCardValue dealer);

// Each bet 0..kWarLargestBet and a tie bet only beside a main bet.
bool ValidWarBets(const TWarBets& bets);
bool AnyMainBet(const TWarBets& bets);
// Everything the bets take from the balance.
Amount WarStake(const TWarBets& bets);

// A bet after one click: `bet` plus or minus `chip` dollars, or nothing when the click is refused (the
// result would leave 0..kWarLargestBet, or adding needs more than `balance`).
std::optional<int> ChangedBet(int bet, int chip, bool add, Amount balance);

// What a surrender gives back: half the main bet, exactly, and the tie bet already paid out.
Amount SurrenderRefund(int mainBet, int tieBet);

// A box through one round. Its bets are what lies on the table: the stake before the deal, the
// result after it.
enum class TWarBoxState {
    Empty, // no main bet
    Lost,
    Won,
    Tied, // waiting for the player's war or surrender
    WarWon, // a win or a second tie at war: three times the bet stays on the table
    WarLost,
    Surrendered,
};

struct TWarBox {
    int Main = 0;
    int Tie = 0;
    TCardValue Card; // the first card
    TCardValue WarCard; // the card of its war, once it went to war
    TWarBoxState State = TWarBoxState::Empty;
};

enum class TWarStep { Betting, Decisions, Over };

// One round at the table. The caller deals the cards (the server and offline play from a shoe, the
// online table from the server's reply) and moves the money each step names; the round only says what
// the rules make of them. Every step refuses (nothing changes) when it is out of turn or a card is no face.
class TWarRound
{
public:
    TWarStep Step() const { return step_; }
    // The box whose war decision is due (1..5), 0 when none.
    int Current() const { return current_; }
    const TWarBox& Box(int box) const { return boxes_.at(static_cast<std::size_t>(box - 1)); }
    TCardValue DealerCard() const { return dealerCard_; }
    TCardValue DealerWarCard() const { return dealerWarCard_; }
    // True once the first war of the round burnt its three cards and showed the dealer's war card.
    bool DealerWarDealt() const { return dealerWarDealt_; }

    // The deal: one card for the dealer and one for each box with a main bet (cards of other boxes are not
    // read). Returns the stake the bets take from the balance.
    std::optional<Amount> Deal(
        const TWarBets& bets, TCardValue dealer, const std::array<TCardValue, kWarBoxes>& cards);
    // The current box goes to war: its main bet is raised by itself. `dealerWar` is the dealer's war card
    // and must be given exactly when no war was dealt yet this round. Returns the raise taken from the
    // balance.
    std::optional<Amount> GoToWar(std::optional<TCardValue> dealerWar, TCardValue boxCard);
    // The current box gives up: returns what goes back to the balance (SurrenderRefund).
    std::optional<Amount> Surrender();
    // Every war decision still due is surrendered, as for a round its player left; returns the refunds.
    Amount SurrenderAll();
    // What the chips on the table are worth: the round's payout once it is over.
    Amount OnTable() const;
    // Back to betting with empty boxes.
    void Clear();

    // Restores a stored round, each part checked; false (and an empty round) for parts that do not fit.
    bool Restore(TWarStep step, int current, TCardValue dealer, bool dealerWarDealt, TCardValue dealerWar,
        const std::array<TWarBox, kWarBoxes>& boxes);

private:
    TWarBox& At(int box) { return boxes_.at(static_cast<std::size_t>(box - 1)); }
    // Moves to the next tied box after the current one, or ends the round.
    void NextTiedBox();

    std::array<TWarBox, kWarBoxes> boxes_ {};
    TCardValue dealerCard_;
    TCardValue dealerWarCard_;
    bool dealerWarDealt_ = false;
    int current_ = 0;
    TWarStep step_ = TWarStep::Betting;
};

} // namespace korvella
