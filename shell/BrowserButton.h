// The web browser's toolbar button that starts the program.
#pragma once

#include "platform/system/Registry.h"

#include <filesystem>

namespace korvella
{

// The key the button lives under; the GUID is this program's own.
inline constexpr const char* kBrowserButtonKey
    = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer\\"
      "Extensions\\{4D2A7C10-93B5-4E61-A8F0-2C3B9D7E5A14}\\";

// Writes the button's eight values for `executable` into `registry`. Every failure is
// swallowed: start-up goes on without the button.
void RegisterBrowserButton(platform::Registry& registry, const std::filesystem::path& executable);

// The same, for the running program in this user's registry file.
void RegisterBrowserButton();

} // namespace korvella
