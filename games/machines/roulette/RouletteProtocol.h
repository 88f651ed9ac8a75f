// Roulette's lines on the wire, built and read in one place for the client's table and the server alike.
//
//   start=ar                 the table is entered; no reply
//   bets=<spot>:<amount>,..  every spot with a stake, in ascending spot order, amounts in whole units;
//                            the reply is one line with "N=" and the winning number ("0:N=17"), or a
//                            refusal starting "1:"
//   exit                     the table is left; no reply
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

inline constexpr std::string_view kRouletteGame = "ar";
inline constexpr std::string_view kRouletteStartCommand = "start=ar";
inline constexpr std::string_view kRouletteBetsKey = "bets=";
inline constexpr std::string_view kRouletteExitCommand = "exit";

struct TRouletteBet {
    int Spot = 0;
    int Amount = 0;
    bool operator==(const TRouletteBet&) const = default;
};

// The client's "bets=" line from the table's amounts, indexed by spot (index 0 unused).
std::string BetsCommand(std::span<const int> amountBySpot);

// The server's reading of what follows "bets=": spots 1..179 in strictly ascending order, whole amounts
// above 0, the total within the table limit. Anything else gives nothing and says why in error.
std::optional<std::vector<TRouletteBet>> ParseBetsList(std::string_view list, std::string* error = nullptr);
int BetsTotal(std::span<const TRouletteBet> bets);

// The server's reply to "bets=".
std::string SpinReply(int number);

// The client's reading of that reply: the digits right after "N=" (any letter case) within the first 100
// characters. An empty line, a refusal, a missing or empty number or one outside 0..36 gives nothing: the
// table never pays a number the server did not draw.
std::optional<int> ParseSpinReply(std::string_view reply);

} // namespace korvella
