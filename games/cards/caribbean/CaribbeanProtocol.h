// The lines Caribbean stud's table and the game server exchange, built and read in this one place.
//
// Commands (client to server):
//   "start=cp"         entering the table logged in
//   "ante=<A>"         the deal, A the ante in whole dollars 1..300
//   "change=<5 flags>" an exchange: one character per slot 1..5, "1" exchange, "0" keep
//   "call", "fold"     the decision; "exit" leaving the table (not answered)
// Replies (server to client), one line each; a reply starting "1:" refuses the command:
//   start=cp  "0:cp" with no round open, else "2:CP CHG=<count> A=<ante> H(<5 cards>) D(<5 cards>)"
//   ante=     "0:H(<5 cards>) D(<5 cards>)"
//   change=   "0:H(<the new cards, in slot order>)"
//   call/fold "0:D(<dealer cards 2..5>)"
// A card is its two-character code ("K3"). Until the decision the dealer's cards 2..5 travel as the hidden
// code "XX", which the table draws face down: the server never tells more than the table shows.
#pragma once

#include "games/cards/caribbean/CaribbeanRules.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

using TCaribbeanChoice = std::array<bool, kCaribbeanCards>;

inline constexpr std::string_view kCaribbeanGame = "cp";
inline constexpr std::string_view kCaribbeanStartCommand = "start=cp";
inline constexpr std::string_view kCaribbeanCallCommand = "call";
inline constexpr std::string_view kCaribbeanFoldCommand = "fold";
inline constexpr std::string_view kCaribbeanExitCommand = "exit";
inline constexpr std::string_view kCaribbeanHiddenCode = "XX";

// --- The client's side: commands built, replies read.

std::string CaribbeanAnteCommand(int ante);
std::string CaribbeanChangeCommand(const TCaribbeanChoice& chosen);

// Card `card` (1-based) of the list after "H(" (list 'H') or "D(" (list 'D'); without the key the reading
// starts at the reply's second character. A card past the reply's end, an unknown rank character or a
// suit digit outside 1..4 reads as the back, so nothing a server sends draws outside the deck picture.
TCardValue ParseCaribbeanCard(std::string_view reply, char list, int card);

struct TCaribbeanDeal {
    TCaribbeanHand Player {};
    TCaribbeanHand Dealer {};
};

// The player's five cards and the dealer's five (2..5 face down); nothing for a refusal ("1:") or a
// reply without both lists, which the table treats as a failed command.
std::optional<TCaribbeanDeal> ParseCaribbeanDealReply(std::string_view reply);
// The `count` new cards for the exchanged slots, in slot order; nothing for a refusal or no "H(" list.
std::optional<std::vector<TCardValue>> ParseCaribbeanExchangeReply(std::string_view reply, int count);
// The dealer's cards 2..5 after a call or fold; nothing for a refusal or no "D(" list.
std::optional<std::array<TCardValue, 4>> ParseCaribbeanRevealReply(std::string_view reply);

struct TCaribbeanResume {
    int ExchangeCount = 1;
    int Ante = 0;
    TCaribbeanDeal Cards;
};
struct TCaribbeanStart {
    // Set when the reply restores an unfinished round ("2:").
    std::optional<TCaribbeanResume> Round;
};
// Nothing for a refusal, or for a "2:" round whose ante is missing or outside 1..300 (it would put an
// impossible stack on the table). An exchange count outside 1..3 is brought into that range: "CHG=0"
// must not make exchanges free.
std::optional<TCaribbeanStart> ParseCaribbeanStartReply(std::string_view reply);

// --- The server's side: arguments read, replies built.

// An ante of 1..300 written in plain digits; nothing for anything else.
std::optional<int> ParseCaribbeanAnte(std::string_view argument);
// Exactly five "0"/"1" flags with at least one "1"; nothing for anything else.
std::optional<TCaribbeanChoice> ParseCaribbeanChange(std::string_view argument);

std::string CaribbeanNoRoundReply();
std::string CaribbeanDealReply(const TCaribbeanHand& player, TCardValue dealerUpCard);
std::string CaribbeanResumeReply(
    int exchangeCount, int ante, const TCaribbeanHand& player, TCardValue dealerUpCard);
std::string CaribbeanExchangeReply(std::span<const TCardValue> newCards);
std::string CaribbeanRevealReply(std::span<const TCardValue, 4> dealerHidden);

} // namespace korvella
