// The server's roulette: the table's bets checked, the number drawn, the stake and the win booked together.
#pragma once

#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"

#include <functional>
#include <string_view>

namespace korvella
{

// A uniform number 0..36 from the operating system's secure random source.
int DrawRouletteNumber();

struct RouletteServices {
    AccountStore& Accounts;
    // Where the winning numbers come from; DrawRouletteNumber unless a test stacks the wheel.
    std::function<int()> Draw = DrawRouletteNumber;
};

// Replies that refuse a spin; the account is left as it was.
inline constexpr std::string_view kRouletteBadBets = "1:Bad value";
inline constexpr std::string_view kRouletteNoMoney = "1:Not enough money";

// Adds "start=ar", "bets=" and "exit" as the game "ar". services must outlive the dispatcher.
void RegisterRoulette(CommandDispatcher& dispatcher, RouletteServices& services);

} // namespace korvella
