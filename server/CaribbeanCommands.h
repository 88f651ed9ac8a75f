// The server's Caribbean stud: the commands of the client's table, checked against the stored round.
#pragma once

#include "games/cards/caribbean/CaribbeanRules.h"
#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"

#include <functional>
#include <string_view>

namespace korvella
{

struct CaribbeanServices {
    AccountStore& Accounts;
    // Where damaged round records are reported for the operator; may be empty.
    std::function<void(std::string_view)> Log;
};

// Replies that refuse a command; the table treats any "1:" reply as a failed command and the account is
// left as it was.
inline constexpr std::string_view kCaribbeanOutOfTurn = "1:Not allowed now";
inline constexpr std::string_view kCaribbeanBadValue = "1:Bad value";
inline constexpr std::string_view kCaribbeanNoMoney = "1:Not enough money";
inline constexpr std::string_view kCaribbeanDamaged = "1:The round cannot be read";

// Adds "start=cp", "ante=", "change=", "call", "fold" and "exit" as the game "cp". services must outlive
// the dispatcher.
void RegisterCaribbean(CommandDispatcher& dispatcher, CaribbeanServices& services);

} // namespace korvella
