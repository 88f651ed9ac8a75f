// What lies on the roulette table between the player's clicks and the wheel: the stake on every spot with
// its chip stack, the total, the bets kept for rebet, the last winning numbers and which buttons may be
// pressed. Pure state and rules; the table module draws it and moves the balance.
#pragma once

#include "base/Amount.h"
#include "games/machines/roulette/RouletteRules.h"

#include <array>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace korvella
{

struct TRouletteButtons {
    bool Rebet = false;
    bool Spin = false;
    bool Clear = false;
};

class TRouletteBoard
{
public:
    static constexpr std::size_t kHistoryLength = 14;

    int Amount(int spot) const { return amounts_[static_cast<std::size_t>(spot)]; }
    const TChipStack& Stack(int spot) const { return stacks_[static_cast<std::size_t>(spot)]; }
    // Indexed by spot; index 0 is unused.
    std::span<const int> Amounts() const { return amounts_; }
    int Total() const { return total_; }
    int LastTotal() const { return lastTotal_; }
    // Winnings lie on the table: the next action collects them first.
    bool ResultsShown() const { return resultsShown_; }
    bool Spinning() const { return spinning_; }
    void SetSpinning(bool spinning) { spinning_ = spinning; }
    // Oldest first.
    const std::deque<int>& History() const { return history_; }

    // One chip of chipIndex added to the spot, or taken from it with remove (never below 0). Gives the
    // change of the total in whole units (negative when money goes back to the player), or nothing when the
    // balance (in amount units) cannot pay it, the table limit would be passed, or nothing would change.
    std::optional<int> PlaceChip(int spot, int chipIndex, bool remove, korvella::Amount balance);
    // Clears the table and gives back what lay on it (stakes or winnings) for the balance.
    int Collect();
    // Puts the last spin's bets back on the table, which Collect has cleared; gives the stake to take from
    // the balance.
    int Rebet();

    // At the start of a spin: the bets are kept for rebet.
    void KeepForRebet();
    // When the ball has landed: every bet that does not cover the number is cleared, the number joins the
    // history (the oldest drops out after 14), and the spots whose bets win are given in ascending order.
    std::vector<int> ClearLosers(int number);
    // A winning bet becomes amount × 36 / covered count.
    void PayWinner(int spot);
    // The spin is over: the total is what now lies on the table, and it stays there as winnings.
    void FinishSpin();

    TRouletteButtons Buttons(korvella::Amount balance) const;

private:
    void SetAmount(int spot, int amount);

    std::array<int, kBetSpotCount + 1> amounts_ {};
    std::array<TChipStack, kBetSpotCount + 1> stacks_ {};
    std::array<int, kBetSpotCount + 1> lastAmounts_ {};
    int total_ = 0;
    int lastTotal_ = 0;
    bool resultsShown_ = false;
    bool spinning_ = false;
    std::deque<int> history_;
};

} // namespace korvella
