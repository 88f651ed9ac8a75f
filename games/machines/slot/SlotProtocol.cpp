// Building and reading the slot machine's lines.
#include "games/machines/slot/SlotProtocol.h"

#include "games/common/WireAmount.h"

#include <algorithm>
#include <charconv>

namespace korvella
{

namespace
{

// Longer digit runs are no coin, line count or stop of ours.
constexpr std::size_t kMaxDigits = 4;
// The length of the "0:W=" that SlotWinLine puts before the amount.
constexpr std::size_t kWinPrefix = 4;

// Only 1 to 4 plain digits with no sign are accepted, so from_chars cannot overflow an int. For
// example, "0042" gives 42, while "12345" and "-1" give nothing.
std::optional<int> WholeNumber(std::string_view text)
{
    if (text.empty() || text.size() > kMaxDigits
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The key of reel n in the stop lines, for example "slot_bar2".
std::string StopName(int reel)
{
    return "slot_bar" + std::to_string(reel);
}

} // namespace

std::string SlotStartCommand()
{
    return "start=" + std::string(kSlotGame);
}

// The coin is sent as its cents from CoinCents, by 1-based index, followed by ":" and the line
// count.
std::string SlotBetCommand(int coinIndex, int lines)
{
    return std::string(kSlotBetKey) + std::to_string(CoinCents[static_cast<std::size_t>(coinIndex - 1)]) + ":"
        + std::to_string(lines);
}

std::string SlotStopCommand()
{
    return std::string(kSlotStopCommand);
}

// Any reply containing the confirmation text counts, not only an exact match.
bool ConfirmsSlotStart(std::string_view reply)
{
    return reply.find(kSlotStartConfirm) != std::string_view::npos;
}

bool ConfirmsSlotStop(std::string_view reply)
{
    return reply.find(kSlotStopConfirm) != std::string_view::npos;
}

bool IsSlotRefusal(std::string_view reply)
{
    return reply.starts_with("1:");
}

// The lines are joined with commas so pairs on different lines stay apart. Pieces are split at
// commas or spaces, and empty pieces or pieces without "=" are skipped. A later pair for the same
// reel overwrites an earlier one.
std::optional<TSlotStops> ParseSlotStops(std::span<const std::string> lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : ",") + line;
    std::array<std::optional<int>, kSlotReels> found {};
    std::string_view rest = joined;
    while (!rest.empty()) {
        const auto end = rest.find_first_of(", ");
        const std::string_view pair = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        for (int reel = 1; reel <= kSlotReels; ++reel)
            if (pair.substr(0, equals) == StopName(reel))
                found[static_cast<std::size_t>(reel - 1)] = WholeNumber(pair.substr(equals + 1));
    }
    TSlotStops stops {};
    for (std::size_t reel = 0; reel < stops.size(); ++reel) {
        // Any reel that is missing, not a number or not a valid stop makes the whole reply
        // unusable.
        if (!found[reel] || !IsReelStop(*found[reel]))
            return std::nullopt;
        stops[reel] = *found[reel];
    }
    return stops;
}

std::string SlotWinCaption(std::string_view winLine)
{
    // A line shorter than the prefix gives just "Win=".
    return "Win=" + std::string(winLine.substr(std::min(kWinPrefix, winLine.size())));
}

// Reads the argument of a bet command, "cents:lines". Cents that match no coin, or a line count
// outside the allowed range, are rejected.
std::optional<TSlotBet> ParseSlotBet(std::string_view argument)
{
    const auto colon = argument.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto cents = WholeNumber(argument.substr(0, colon));
    const auto lines = WholeNumber(argument.substr(colon + 1));
    if (!cents || !lines || !IsLineCount(*lines))
        return std::nullopt;
    const auto coinIndex = CoinIndexOfCents(*cents);
    if (!coinIndex)
        return std::nullopt;
    return TSlotBet {*coinIndex, *lines};
}

// Builds the same "slot_barN=stop" pairs that ParseSlotStops reads.
std::string SlotStopLine(int reel, int stop)
{
    return StopName(reel) + "=" + std::to_string(stop);
}

std::string SlotWinLine(Amount win)
{
    return "0:W=" + FormatAmountText(win);
}

// The reply is the confirmation text itself, so ConfirmsSlotStart accepts it; the same holds for
// the stop reply.
std::string SlotStartReply()
{
    return std::string(kSlotStartConfirm);
}

std::string SlotStopReply()
{
    return std::string(kSlotStopConfirm);
}

} // namespace korvella
