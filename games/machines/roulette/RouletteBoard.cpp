// The roulette table's state transitions.
#include "games/machines/roulette/RouletteBoard.h"

#include <algorithm>
#include <numeric>

namespace korvella
{

// Keeps a spot's amount and its chip stack in step, and leaves total_ alone: PlaceChip adds its
// delta, Rebet copies lastTotal_, and after a spin FinishSpin sums the amounts again.
void TRouletteBoard::SetAmount(int spot, int amount)
{
    amounts_[static_cast<std::size_t>(spot)] = amount;
    stacks_[static_cast<std::size_t>(spot)] = BuildChipStack(amount);
}

std::optional<int> TRouletteBoard::PlaceChip(int spot, int chipIndex, bool remove, korvella::Amount balance)
{
    const int old = Amount(spot);
    const int chip = ChipValue(chipIndex);
    // Taking a chip never goes below zero: 3 on the spot minus a 5 chip gives 0 and a delta of -3,
    // while taking from an empty spot gives a delta of 0.
    const int now = remove ? std::max(0, old - chip) : old + chip;
    const int delta = now - old;
    // A delta of 0 is refused, so nothing changes. The limit counts the whole table: a total of
    // 298 plus a 5 chip gives 303, which is above 300 and refused.
    if (delta == 0 || balance < WholeUnits(delta) || total_ + delta > kTableLimit)
        return std::nullopt;
    SetAmount(spot, now);
    total_ += delta;
    return delta;
}

int TRouletteBoard::Collect()
{
    const int collected = total_;
    // On an empty table the clearing is skipped, but the results flag below is still reset, so the
    // result 0 still ends the shown winnings.
    if (total_ > 0) {
        amounts_.fill(0);
        stacks_.fill({});
        total_ = 0;
    }
    resultsShown_ = false;
    return collected;
}

int TRouletteBoard::Rebet()
{
    // Spot 0 is unused, so the loop starts at 1. SetAmount also rebuilds each stack from the kept
    // amounts.
    for (int spot = 1; spot <= kBetSpotCount; ++spot)
        SetAmount(spot, lastAmounts_[static_cast<std::size_t>(spot)]);
    total_ = lastTotal_;
    return total_;
}

void TRouletteBoard::KeepForRebet()
{
    lastAmounts_ = amounts_;
    lastTotal_ = total_;
}

std::vector<int> TRouletteBoard::ClearLosers(int number)
{
    std::vector<int> winners;
    for (int spot = 1; spot <= kBetSpotCount; ++spot) {
        if (Amount(spot) == 0)
            continue;
        if (BetSpot(spot).Covers(number))
            winners.push_back(spot);
        else
            SetAmount(spot, 0);
    }
    // The history stays at most kHistoryLength (14) long: the newest number goes to the back and
    // the oldest drops from the front.
    history_.push_back(number);
    if (history_.size() > kHistoryLength)
        history_.pop_front();
    return winners;
}

void TRouletteBoard::PayWinner(int spot)
{
    // A split with 10 on it becomes 10 × 36 / 2 = 180. The total is not touched here; FinishSpin
    // sums it later.
    SetAmount(spot, static_cast<int>(WinningAmount(spot, Amount(spot))));
}

void TRouletteBoard::FinishSpin()
{
    // After ClearLosers and PayWinner, the total is rebuilt from what now lies on the table, so it
    // holds the winnings.
    total_ = std::accumulate(amounts_.begin(), amounts_.end(), 0);
    resultsShown_ = total_ > 0;
}

TRouletteButtons TRouletteBoard::Buttons(korvella::Amount balance) const
{
    if (spinning_)
        return {};
    // The fields are Rebet, Spin and Clear, in that order. Rebet needs a kept stake that the
    // balance can pay. Spin needs a stake that is not shown winnings. Clear needs anything on the
    // table.
    return {lastTotal_ > 0 && balance >= WholeUnits(lastTotal_), total_ > 0 && !resultsShown_, total_ > 0};
}

} // namespace korvella
