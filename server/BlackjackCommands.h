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

// The game's name in "start=bj" and in the store.
inline constexpr std::string_view kBlackjackGame = "bj";

// Replies that refuse a command; the client treats any "1:" reply as a failure and leaves the table.
inline constexpr std::string_view kBlackjackOutOfTurn = "1:Not allowed now";
inline constexpr std::string_view kBlackjackBadValue = "1:Bad value";
inline constexpr std::string_view kBlackjackNoMoney = "1:Not enough money";
inline constexpr std::string_view kBlackjackDamaged = "1:The round cannot be read";

// Adds "start=bj", "bets=", "hit", "double", "split", "stand", "surrender", "insurance=", "newgame" and
// "exit" as the game "bj". services must outlive the dispatcher.
void RegisterBlackjack(CommandDispatcher& dispatcher, BlackjackServices& services);

} // namespace korvella
