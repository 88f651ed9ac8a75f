// The server's slot machine: the bet checked, the three stops drawn from the virtual reels, the stake and the
// win booked together.
#pragma once

#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"
#include "server/SlotReels.h"

#include <functional>
#include <string_view>

namespace korvella
{

// Three stops, each reel's from the operating system's secure random source by the weights.
TSlotStops DrawSlotStops(const TSlotWeights& weights);

struct SlotServices {
    explicit SlotServices(AccountStore& accounts, int targetReturn = kDefaultSlotReturn);
    // The default draw reads this object's weights.
    SlotServices(const SlotServices&) = delete;
    SlotServices& operator=(const SlotServices&) = delete;

    AccountStore& Accounts;
    // The published virtual reels every spin is drawn from.
    TSlotWeights Weights;
    // Where the stops come from; the secure draw by Weights unless a test stacks the reels.
    std::function<TSlotStops()> Draw;
};

// Replies that refuse a spin; the account is left as it was.
inline constexpr std::string_view kSlotBadBet = "1:Bad value";
inline constexpr std::string_view kSlotNoMoney = "1:Not enough money";

// Adds "start=slot", "bet=" and "stop=slot" as the game "slot". services must outlive the dispatcher.
void RegisterSlot(CommandDispatcher& dispatcher, SlotServices& services);

} // namespace korvella
