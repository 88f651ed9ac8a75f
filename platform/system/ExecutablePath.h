// Where the running program lives and where the user's configuration goes.
#pragma once

#include <filesystem>

namespace korvella::platform
{

// Full path of the running executable (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutablePath();

// The user's configuration folder: $XDG_CONFIG_HOME, else $HOME/.config, else empty.
std::filesystem::path UserConfigDir();

} // namespace korvella::platform
