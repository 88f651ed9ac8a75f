// Executable and per-user folder look-ups over Linux's /proc and the XDG variables.
#include "platform/system/ExecutablePath.h"

#include <cstdlib>
#include <system_error>

namespace korvella::platform
{

std::filesystem::path ExecutablePath()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return path;
}

std::filesystem::path UserConfigDir()
{
    // An empty or relative XDG value is ignored, as the base directory rules ask.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".config";
    return {};
}

} // namespace korvella::platform
