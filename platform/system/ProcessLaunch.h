// Starting another program (the desktop's browser opener) without a shell and without waiting.
#pragma once

#include <string>
#include <vector>

namespace korvella::platform
{

// Runs argv[0] (looked up on PATH) with exactly the arguments given: no shell ever sees them,
// so no character in them can start another command. The program is detached: it outlives us
// and is reaped by the system, and we do not wait for it. Returns false, with the reason in
// `error`, when argv is empty or the program could not be started.
bool LaunchDetached(const std::vector<std::string>& argv, std::string& error);

// Opens `address` in the desktop's default browser (xdg-open). False when it cannot be started.
bool OpenInBrowser(const std::string& address, std::string& error);

} // namespace korvella::platform
