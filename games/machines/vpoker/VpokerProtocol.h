// Video poker's lines on the wire, built and read in this one place for the client's table and the
// server's handler alike.
//
// Commands (client to server) and their replies:
//   "start=vp"          "0:vp" with no hand open, else one of the three resume lines below
//   "bet=<amount>"      "0:H(<five cards>)"          the bet in units with two decimals, "0.05".."3.00"
//   "change=<mask>"     "0:H(<replacements>)"        five characters, "0" held, "1" replaced
//   "double"            "0:H(<dealer card>)"
//   "hit=<n>"           "0:H(<cards 2, 3, 4, 5>)"    n = 2..5, the picked position
//   "take"              "0:W=<win>"                  the pending win credited
//   "exit"              no reply
// A refusal is one line starting "1:". Cards are two-character codes ("K3": rank character, suit
// digit) written back to back after "H(" and closed by ")".
//
// Resume lines (upper case; fields separated by spaces, the card list last):
//   "2:VP B=<bet> H(<five cards>)"                   a dealt hand waiting for the draw
//   "2:VP B=<bet> DBL? W=<win> H(<five cards>)"      a finished hand with a win waiting
//   "2:VP B=<bet> DBL! W=<win> H(<dealer card>)"     a double-up waiting for the pick
#pragma once

#include "base/Amount.h"
#include "games/common/CardValue.h"
#include "games/machines/vpoker/VpokerRules.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

inline constexpr std::string_view kVpokerGame = "vp";

// Client commands.
std::string VpokerStartCommand();
std::string VpokerBetCommand(int betIndex);
// Held cards stay ("0"), the others are replaced ("1").
std::string VpokerChangeCommand(const TVpokerHolds& holds);
std::string VpokerDoubleCommand();
std::string VpokerHitCommand(int position);
std::string VpokerTakeCommand();
std::string VpokerExitCommand();

// Card k (1-based) of a reply's list. The list starts after "H("; a reply without the marker is read
// from its second character on. Nothing when the reply holds no readable card there (too short, a
// character that is no rank, a suit that is not 1..4): a missing card is never guessed.
std::optional<TCardValue> ReadVpokerCard(std::string_view reply, int k);
// Cards 1..count of a reply, or nothing when any of them cannot be read.
std::optional<std::vector<TCardValue>> ReadVpokerCards(std::string_view reply, int count);

// What a "2:" reply to "start=vp" restores.
enum class TVpokerResumeKind { Dealt, WinWaiting, DoubleWaiting };
struct TVpokerResume {
    TVpokerResumeKind Kind = TVpokerResumeKind::Dealt;
    int BetIndex = 1;
    // All five for Dealt and WinWaiting; DoubleWaiting fills only the dealer card (index 0).
    TVpokerHand Cards {};
    Amount Win = 0;
    // Whether the line carried "W=" (a DoubleWaiting line from an older server may not).
    bool HasWin = false;
};
struct TVpokerStartReply {
    // Set when the reply resumes a hand; empty for a plain "0:" start.
    std::optional<TVpokerResume> Resume;
    // False for a "2:" line whose cards cannot be read: the hand cannot be shown.
    bool Readable = true;
};
TVpokerStartReply ParseVpokerStart(std::string_view reply);

// The server's side: command arguments read strictly, nothing for anything else.
std::optional<int> ParseVpokerBet(std::string_view argument);
std::optional<TVpokerHolds> ParseVpokerChange(std::string_view argument);
std::optional<int> ParseVpokerHit(std::string_view argument);

// The server's replies. Card codes are written back to back ("K3T1"); values that are no face write nothing.
std::string VpokerCardCodes(std::span<const TCardValue> cards);
std::string VpokerCardsReply(std::span<const TCardValue> cards);
std::string VpokerTakeReply(Amount win);
std::string VpokerResumeLine(const TVpokerResume& resume);
inline constexpr std::string_view kVpokerIdleReply = "0:vp";

} // namespace korvella
