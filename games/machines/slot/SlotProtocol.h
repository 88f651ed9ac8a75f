// The slot machine's lines on the wire, built and read in this one place for the client's machine and the
// server's handler alike.
//
//   "start=slot"            one line holding "slot=start"
//   "bet=<cents>:<lines>"   the coin in cents (5, 10, 20, 50 or 100) and the lines 1..5 ("bet=10:3");
//                           four lines: "slot_bar1=<stop>", "slot_bar2=<stop>", "slot_bar3=<stop>" (stops
//                           1..28 of reels 1, 2, 3), then the win line "0:W=<win>" (the win in units with
//                           "."), which the client reads once the reels have stopped. A refusal is a single
//                           line starting "1:" in place of all four.
//   "stop=slot"             one line holding "slot=stop"
#pragma once

#include "games/machines/slot/SlotRules.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvella
{

inline constexpr std::string_view kSlotGame = "slot";
inline constexpr std::string_view kSlotBetKey = "bet=";
inline constexpr std::string_view kSlotStopCommand = "stop=slot";
inline constexpr std::string_view kSlotStartConfirm = "slot=start";
inline constexpr std::string_view kSlotStopConfirm = "slot=stop";
// The lines that answer an accepted "bet=".
inline constexpr int kSlotSpinReplyLines = 4;
inline constexpr int kSlotStopLines = 3;

// --- The client's side ---------------------------------------------------------------------------
std::string SlotStartCommand();
std::string SlotBetCommand(int coinIndex, int lines);
std::string SlotStopCommand();
bool ConfirmsSlotStart(std::string_view reply);
bool ConfirmsSlotStop(std::string_view reply);
// A refusal stands alone: after it no more lines of the spin follow.
bool IsSlotRefusal(std::string_view reply);
// The stops in the three lines that answer "bet=": the lines joined with "," and read as name=value pairs
// (comma and space separate pairs), "slot_bar1".."slot_bar3" giving reels 1..3. A missing name, a value
// that is not a whole number or a stop outside 1..28 gives nothing: the reels never index past a strip.
std::optional<TSlotStops> ParseSlotStops(std::span<const std::string> lines);
// What the window caption shows for the win line: "Win=" and the line without its first four characters.
std::string SlotWinCaption(std::string_view winLine);

// --- The server's side ---------------------------------------------------------------------------
struct TSlotBet {
    int CoinIndex = 1;
    int Lines = 1;
    bool operator==(const TSlotBet&) const = default;
};
// What follows "bet=", read strictly: digits ":" digits, a coin of the five and lines 1..5.
std::optional<TSlotBet> ParseSlotBet(std::string_view argument);
std::string SlotStopLine(int reel, int stop);
std::string SlotWinLine(Amount win);
std::string SlotStartReply();
std::string SlotStopReply();

} // namespace korvella
