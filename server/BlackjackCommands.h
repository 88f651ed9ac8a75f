// The server's blackjack: the commands of the client's table, checked against the stored round.
#pragma once

#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"

#include <functional>
#include <string_view>

namespace korvella
{

struct BlackjackServices {
    AccountStore& Accounts;
    // Where damaged round records are reported for the operator; may be empty.
    std::function<void(std::string_view)> Log;
};

// Adds "start=bj", "bets=", "hit", "double", "split", "stand", "surrender", "insurance=", "newgame" and
// "exit" as the game "bj". services must outlive the dispatcher.
void RegisterBlackjack(CommandDispatcher& dispatcher, BlackjackServices& services);

} // namespace korvella
