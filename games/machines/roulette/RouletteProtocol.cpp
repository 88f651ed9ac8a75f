// Building and reading roulette's lines.
#include "games/machines/roulette/RouletteProtocol.h"

#include "games/machines/roulette/RouletteRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <numeric>

namespace korvella
{

namespace
{

// The reply is searched no further than this.
constexpr std::size_t kReplyReach = 100;
// Longer digit runs than this are no spot and no amount of ours.
constexpr std::size_t kMaxDigits = 6;

// Only 1 to 6 plain digits pass, with no sign. Six digits always fit in an int, so the from_chars
// result needs no check. Leading zeros are kept: "007" gives 7.
std::optional<int> WholeNumber(std::string_view text)
{
    if (text.empty() || text.size() > kMaxDigits
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<TRouletteBet> ParseBet(std::string_view entry)
{
    // "12:5" gives spot 12 with amount 5. "12:" or ":5" gives nothing because one side is empty,
    // and "12:5:1" gives nothing because "5:1" is not all digits.
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto spot = WholeNumber(entry.substr(0, colon));
    const auto amount = WholeNumber(entry.substr(colon + 1));
    if (!spot || !amount)
        return std::nullopt;
    return TRouletteBet {*spot, *amount};
}

// The error pointer may be null; then the reason is dropped and only the empty result remains.
std::optional<std::vector<TRouletteBet>> Refuse(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return std::nullopt;
}

} // namespace

// The spots go out in ascending order because the loop walks the indices upward, and zero or
// negative amounts are left out. Amounts {0, 0, 3} give "bets=2:3". An empty table gives "bets="
// alone, which ParseBetsList refuses with "no bets".
std::string BetsCommand(std::span<const int> amountBySpot)
{
    std::string line(kRouletteBetsKey);
    bool first = true;
    for (std::size_t spot = 1; spot < amountBySpot.size(); ++spot) {
        if (amountBySpot[spot] <= 0)
            continue;
        if (!first)
            line += ',';
        line += std::to_string(spot) + ':' + std::to_string(amountBySpot[spot]);
        first = false;
    }
    return line;
}

std::optional<std::vector<TRouletteBet>> ParseBetsList(std::string_view list, std::string* error)
{
    if (list.empty())
        return Refuse(error, "no bets");
    std::vector<TRouletteBet> bets;
    int total = 0;
    while (true) {
        // With no comma left, find gives npos, and substr(0, npos) takes the rest of the list as
        // the last bet.
        const auto comma = list.find(',');
        const auto bet = ParseBet(list.substr(0, comma));
        if (!bet)
            return Refuse(error, "a bet is not spot:amount in digits");
        if (!IsBetSpot(bet->Spot))
            return Refuse(error, "spot " + std::to_string(bet->Spot) + " does not exist");
        // Strictly ascending order also refuses a spot given twice.
        if (!bets.empty() && bet->Spot <= bets.back().Spot)
            return Refuse(error, "spots are not in ascending order");
        // The check compares against the limit minus the running total, so the sum cannot
        // overflow. With 290 already bet, an amount of 20 is above 10 and refused.
        if (bet->Amount <= 0 || bet->Amount > kTableLimit - total)
            return Refuse(error, "the stakes are beyond the table limit");
        total += bet->Amount;
        bets.push_back(*bet);
        // A trailing comma leaves an empty entry after the prefix is removed, and that entry fails
        // in ParseBet.
        if (comma == std::string_view::npos)
            return bets;
        list.remove_prefix(comma + 1);
    }
}

int BetsTotal(std::span<const TRouletteBet> bets)
{
    return std::accumulate(
        bets.begin(), bets.end(), 0, [](int sum, const TRouletteBet& bet) { return sum + bet.Amount; });
}

std::string SpinReply(int number)
{
    return "0:N=" + std::to_string(number);
}

std::optional<int> ParseSpinReply(std::string_view reply)
{
    // Only the first 100 characters are searched, however long the reply is.
    reply = reply.substr(0, kReplyReach);
    std::size_t key = std::string_view::npos;
    for (std::size_t i = 0; i + 1 < reply.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(reply[i])) == 'N' && reply[i + 1] == '=') {
            key = i + 2;
            break;
        }
    if (key == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = reply.substr(key);
    // The number is the digit run up to the first other character: "0:N=17x" gives 17. An empty
    // run or one of 7 or more digits gives nothing.
    const auto digits = std::find_if(rest.begin(), rest.end(), [](char c) { return c < '0' || c > '9'; });
    const auto number = WholeNumber(rest.substr(0, static_cast<std::size_t>(digits - rest.begin())));
    if (!number || !IsRouletteNumber(*number))
        return std::nullopt;
    return number;
}

} // namespace korvella
