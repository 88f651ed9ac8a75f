// Casino war's lines on the wire, built and read in this one place by the table and the server alike.
//
// Commands: "start=war", "bet=<five main bets>|<five tie bets>" (each list joined by ":", whole dollars,
// for example "bet=10:0:0:5:0|1:0:0:0:0"), "war", "fail", "newgame", "exit".
// Replies: "start=war", "newgame" and "exit" have none. Cards come in pairs of lines: the first line's
// 7th character is the hand (0 the dealer, 1..5 a box), the second line's 7th and 8th characters the
// card code ("0:HND=3" then "0:CRD=K3"). "bet=" is answered by the dealer's pair, then a pair for each box
// with a main bet in ascending order; "war" by the dealer's war card and the box's war card at the first
// war of a round, by the box's card alone later; "fail" by one line. A refusal is a single "1:" line.
#pragma once

#include "games/cards/war/WarRules.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

inline constexpr std::string_view kWarGame = "war";
inline constexpr std::string_view kWarStartCommand = "start=war";
inline constexpr std::string_view kWarBetKey = "bet=";
inline constexpr std::string_view kWarGoCommand = "war";
inline constexpr std::string_view kWarFailCommand = "fail";
inline constexpr std::string_view kWarNewGameCommand = "newgame";
inline constexpr std::string_view kWarExitCommand = "exit";
inline constexpr std::string_view kWarFailReply = "0:FAIL";
inline constexpr int kWarFailReplyLines = 1;

// --- The table's side ------------------------------------------------------------------------------
std::string WarBetCommand(const TWarBets& bets);
// How many lines answer a "bet=" of these bets, and a "war".
int DealReplyLineCount(const TWarBets& bets);
int WarReplyLineCount(bool firstWar);

// One pair of reply lines: a hand and its card; nothing when a line is too short, the hand is no digit
// 0..5 or the card no face. A missing card is an error, never a card.
struct TCardPair {
    int Hand = 0;
    TCardValue Card;
};
std::optional<TCardPair> ParseCardPair(std::string_view first, std::string_view second);

struct TWarDealCards {
    TCardValue Dealer;
    std::array<TCardValue, kWarBoxes> Boxes {}; // no card for a box without a main bet
};
// The answer to "bet=": exactly one card for the dealer and for each box with a main bet, in any order.
std::optional<TWarDealCards> ParseDealReply(std::span<const std::string> lines, const TWarBets& bets);

struct TWarDrawCards {
    std::optional<TCardValue> DealerWar;
    TCardValue Box;
};
// The answer to "war" for `box`: with `firstWar` the dealer's war card and the box's card, else the box's.
std::optional<TWarDrawCards> ParseWarReply(std::span<const std::string> lines, int box, bool firstWar);

// --- The server's side -----------------------------------------------------------------------------
// The argument of "bet=": ten whole numbers of at most three digits; nothing for anything else. The limits
// are checked by the rules (ValidWarBets), not here.
std::optional<TWarBets> ParseWarBetArgument(std::string_view argument);
std::vector<std::string> CardPairLines(int hand, TCardValue card);
// The answer to "bet=" once the round is dealt, and to "war" once the box went to war.
std::vector<std::string> DealReplyLines(const TWarRound& round);
std::vector<std::string> WarReplyLines(const TWarRound& round, int box, bool firstWar);

} // namespace korvella
