// Splitting the command line into actions and setting overrides.
#include "base/CommandLine.h"

#include "base/ClientSettings.h"

#include <algorithm>

namespace korvella
{
namespace
{

// Looks the key up in the settings table, so a new entry there becomes a valid option with no
// change here.
bool IsSettingKey(const std::string& key)
{
    const auto keys = SettingDescriptions();
    return std::any_of(keys.begin(), keys.end(), [&](const auto& d) { return d.Key == key; });
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments)
{
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help and version only set flags; the loop goes on, so errors in later arguments are
        // still collected.
        if (argument == "--help" || argument == "-h") {
            result.Help = true;
            continue;
        }
        if (argument == "--version") {
            result.Version = true;
            continue;
        }
        // Anything not starting with "--" is an error, including single-dash forms other than -h.
        if (argument.rfind("--", 0) != 0) {
            result.Errors.push_back("unexpected argument \"" + argument + "\"");
            continue;
        }
        const auto equals = argument.find('=');
        // For "--server-port=1005" equals is 13, so the key is the 11 characters "server-port";
        // without '=' the whole rest after "--" is the key.
        const std::string key
            = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        // Replay options are checked first; a switch never takes the next argument, while a value
        // option given last gets an empty value, which ApplyReplayOption rejects.
        if (IsReplayOption(key)) {
            std::string value;
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (ReplayOptionTakesValue(key) && i + 1 < arguments.size())
                value = arguments[++i];
            std::string problem;
            if (!ApplyReplayOption(result.Replay, key, value, problem))
                result.Errors.push_back("option \"--" + key + "\": " + problem);
            continue;
        }
        if (key != "settings" && !IsSettingKey(key)) {
            result.Errors.push_back("unknown option \"--" + key + "\"");
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            result.Errors.push_back("option \"--" + key + "\" needs a value");
            continue;
        }
        // Setting values are only collected here, unchecked, in the order given and with
        // duplicates kept.
        if (key == "settings")
            result.SettingsFile = value;
        else
            result.Settings.emplace_back(key, value);
    }
    return result;
}

std::string HelpText(const std::string& program)
{
    std::string text = "Usage: " + program
        + " [options]\n"
          "The Korvella casino client. Settings come from korvella.ini beside the executable\n"
          "(key=value lines, same keys as the options below); options override the file.\n\n"
          "Options:\n";
    // Pads each option to a 26-character column after two leading spaces; an option of 26 or more
    // characters gets a single space, and "--server-port=PORT" (18 characters) gets 8.
    const auto line = [&](const std::string& option, std::string_view help) {
        text += "  " + option;
        text += std::string(option.size() < 26 ? 26 - option.size() : 1, ' ');
        text += std::string(help) + "\n";
    };
    for (const auto& setting : SettingDescriptions())
        line("--" + std::string(setting.Key) + "=" + std::string(setting.ValueName), setting.Help);
    for (const auto& [option, help] : ReplayOptionHelp())
        line(option, help);
    line("--settings=FILE", "read settings from FILE instead of korvella.ini beside the executable");
    line("--version", "print the client's version and build, then exit");
    line("-h, --help", "print this help, then exit");
    return text;
}

} // namespace korvella
