// The server's video poker: the commands of the client's machine, checked against the stored hand.
#pragma once

#include "games/machines/vpoker/TVpokerRound.h"
#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"

#include <functional>
#include <string_view>

namespace korvella
{

struct VpokerServices {
    AccountStore& Accounts;
    // Where damaged hand records are reported for the operator; may be empty.
    std::function<void(std::string_view)> Log;
    // A freshly shuffled deck for each deal and each double-up; the secure shuffle when empty.
    std::function<TVpokerDeck()> ShuffledDeck;
};

// Replies that refuse a command; the client reads no card in them and leaves the machine.
inline constexpr std::string_view kVpokerOutOfTurn = "1:Not allowed now";
inline constexpr std::string_view kVpokerBadValue = "1:Bad value";
inline constexpr std::string_view kVpokerNoMoney = "1:Not enough money";
inline constexpr std::string_view kVpokerDamaged = "1:The hand cannot be read";

// Adds "start=vp", "bet=", "change=", "double", "hit=", "take" and "exit" as the game "vp". services must
// outlive the dispatcher.
void RegisterVpoker(CommandDispatcher& dispatcher, VpokerServices& services);

} // namespace korvella
