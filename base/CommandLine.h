// The client's command line: --help, --version, --settings FILE and one option per setting.
#pragma once

#include "base/ReplayOptions.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace korvella
{

struct CommandLine {
    bool Help = false;
    bool Version = false;
    // Another settings file than the one beside the executable.
    std::string SettingsFile;
    // --key=value or --key value for each setting, in the order given.
    std::vector<std::pair<std::string, std::string>> Settings;
    std::vector<std::string> Errors;
    // Recording and replaying input, screenshots.
    TReplayOptions Replay;
};

// `arguments` excludes the program name.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

std::string HelpText(const std::string& program);

} // namespace korvella
