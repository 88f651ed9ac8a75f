// Every game the server offers, registered in one place so the server and the fuzzer serve the same set.
#pragma once

#include "server/AccountStore.h"
#include "server/BlackjackCommands.h"
#include "server/CaribbeanCommands.h"
#include "server/CommandDispatcher.h"
#include "server/RouletteCommands.h"
#include "server/SlotCommands.h"
#include "server/VpokerCommands.h"
#include "server/WarCommands.h"

#include <functional>
#include <string_view>

namespace korvella
{

// What each game's commands work with; must outlive the dispatcher the games are registered on.
struct GameServices {
    // slotReturn: the slot's target return in hundredths of a percent.
    GameServices(AccountStore& accounts, std::function<void(std::string_view)> log,
        int slotReturn = kDefaultSlotReturn);

    BlackjackServices Blackjack;
    CaribbeanServices Caribbean;
    RouletteServices Roulette;
    SlotServices Slot;
    VpokerServices Vpoker;
    WarServices War;
};

// Adds the commands of every game (each under its "start=<game>").
void RegisterGames(CommandDispatcher& dispatcher, GameServices& games);

} // namespace korvella
