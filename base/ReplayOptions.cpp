// Parsing the replay facility's options.
#include "base/ReplayOptions.h"

#include <array>
#include <charconv>
#include <filesystem>

namespace korvella
{

namespace
{

struct TOption {
    std::string_view Key;
    std::string_view ValueName; // empty for a switch
    std::string_view Help;
};

// An empty ValueName marks a switch: ReplayOptionTakesValue then lets it leave the next argument
// alone, and ReplayOptionHelp shows it without "=VALUE".
constexpr std::array<TOption, 7> kOptions {{
    {"record", "FILE", "record every mouse and key event with its time (ms after the window opened) in FILE"},
    {"replay", "FILE", "play back the input events recorded in FILE at their times"},
    {"screenshot-at", "MS[,MS...]",
        "save the shown frame as a PNG at these times (ms after the window opened)"},
    {"screenshot-dir", "DIR", "put screenshots in DIR (default: the current folder)"},
    {"screenshot-key", "", "let F12 save the shown frame as a PNG"},
    {"quit-after", "MS", "close the window this many ms after it opened"},
    {"print-first-frame", "", "print \"first-frame MS\" when the title's first frame is shown"},
}};

// A linear search over the table; null for any key not listed.
const TOption* Find(std::string_view key)
{
    for (const TOption& option : kOptions)
        if (option.Key == key)
            return &option;
    return nullptr;
}

// from_chars into an unsigned rejects a sign, a value above 4294967295 fails as out of range, and
// the end check rejects trailing text such as "15s".
bool ParseMs(std::string_view text, std::uint32_t& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

// The error_code overload turns a failed lookup into "." instead of an exception.
std::string CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string(".") : folder.string();
}

bool IsReplayOption(std::string_view key)
{
    return Find(key) != nullptr;
}

bool ReplayOptionTakesValue(std::string_view key)
{
    const TOption* option = Find(key);
    return option && !option->ValueName.empty();
}

bool ApplyReplayOption(
    TReplayOptions& options, std::string_view key, const std::string& value, std::string& error)
{
    if (key == "record" || key == "replay" || key == "screenshot-dir") {
        if (value.empty()) {
            error = "needs a file or folder name";
            return false;
        }
        // Made absolute now: the main window later makes the program's folder the current one.
        std::error_code ignored;
        // When absolute fails the ignored error leaves an empty path, and the value is then kept
        // exactly as given.
        const std::filesystem::path absolute = std::filesystem::absolute(value, ignored);
        std::string& target = key == "record" ? options.RecordFile
            : key == "replay"                 ? options.ReplayFile
                                              : options.ShotDir;
        target = absolute.empty() ? value : absolute.string();
        return true;
    }
    if (key == "screenshot-at") {
        std::vector<std::uint32_t> times;
        std::string_view rest = value;
        // Each comma-separated piece must parse, so an empty piece from "1500,,3000" or from a
        // trailing comma rejects the whole value; "1500,3000" yields 1500, then 3000.
        for (;;) {
            const auto comma = rest.find(',');
            std::uint32_t ms = 0;
            if (!ParseMs(rest.substr(0, comma), ms)) {
                error = "\"" + value + "\" is not a list of milliseconds such as 1500,3000";
                return false;
            }
            times.push_back(ms);
            if (comma == std::string_view::npos)
                break;
            rest = rest.substr(comma + 1);
        }
        // Times are appended only after the whole list parsed, so a bad value adds none; repeated
        // options add their lists in order, unsorted.
        options.ShotTimes.insert(options.ShotTimes.end(), times.begin(), times.end());
        return true;
    }
    if (key == "quit-after") {
        std::uint32_t ms = 0;
        if (!ParseMs(value, ms)) {
            error = "\"" + value + "\" is not a number of milliseconds";
            return false;
        }
        // A repeated --quit-after replaces the earlier time.
        options.QuitAfter = ms;
        return true;
    }
    // Switches ignore any value given after '='.
    if (key == "screenshot-key") {
        options.ShotKey = true;
        return true;
    }
    if (key == "print-first-frame") {
        options.PrintFirstFrame = true;
        return true;
    }
    // Reached by any key without a branch above, including table keys not handled here.
    error = "not a replay option";
    return false;
}

std::vector<std::pair<std::string, std::string>> ReplayOptionHelp()
{
    std::vector<std::pair<std::string, std::string>> lines;
    // Value options are shown as "--key=VALUE" and switches as a bare "--key".
    for (const TOption& option : kOptions) {
        std::string name = "--" + std::string(option.Key);
        if (!option.ValueName.empty())
            name += "=" + std::string(option.ValueName);
        lines.emplace_back(std::move(name), std::string(option.Help));
    }
    return lines;
}

} // namespace korvella
