// What a card table takes from the rest of the client besides the card table's context: the reply
// lines, the balance and its box, the message line, the voice setting and the way back to the title.
#pragma once

#include "base/Amount.h"

#include <functional>
#include <string>
#include <string_view>

namespace korvella
{

struct TCardTableLink {
    // The next reply line; an empty line with ReplyLost() set means the connection is gone.
    std::function<std::string()> ReadReply;
    std::function<bool()> ReplyLost;
    // The server's balance ("account").
    std::function<Amount()> GetAccount;
    std::function<Amount()> Balance;
    std::function<void(Amount)> SetBalance;
    std::function<void()> DrawAccount;
    // A text of the language's "All" section, and the message line it is shown on.
    std::function<std::string(std::string_view key)> Text;
    std::function<void(std::string_view text)> DrawMessage;
    // The voice announcements setting.
    std::function<bool()> VoiceAnnouncements;
    // The logged-in player's name (empty when none).
    std::function<std::string()> PlayerName;
    // Takes the player back to the title after the table was left in the middle of an action.
    std::function<void()> ReturnToTitle;
};

} // namespace korvella
