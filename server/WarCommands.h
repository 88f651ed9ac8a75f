// The server's casino war: the commands of the client's table, checked against the stored round.
#pragma once

#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"

#include <functional>
#include <string_view>

namespace korvella
{

struct WarServices {
    AccountStore& Accounts;
    // Where damaged round records are reported for the operator; may be empty.
    std::function<void(std::string_view)> Log;
};

// Replies that refuse a command; the table treats any line it cannot read as a failure and leaves.
inline constexpr std::string_view kWarOutOfTurn = "1:Not allowed now";
inline constexpr std::string_view kWarBadValue = "1:Bad value";
inline constexpr std::string_view kWarNoMoney = "1:Not enough money";
inline constexpr std::string_view kWarDamaged = "1:The round cannot be read";

// Adds "start=war", "bet=", "war", "fail", "newgame" and "exit" as the game "war", and settles a round the
// player leaves behind (see WarCommands.cpp). services must outlive the dispatcher.
void RegisterWar(CommandDispatcher& dispatcher, WarServices& services);

} // namespace korvella
