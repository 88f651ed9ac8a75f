// inupd: puts the rebuilt client in place once the running one has ended, keeping the previous
// executable beside it and putting it back when the new one does not start.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace korvella
{

struct TInstallLimits {
    // How long the client may take to end after starting us.
    std::chrono::milliseconds ClientExit {std::chrono::seconds(60)};
    // How long the new executable may take to answer --version.
    std::chrono::milliseconds StartCheck {std::chrono::seconds(20)};
};

struct TInstallResult {
    bool Installed = false;
    std::string Message; // what was done, or what failed and what was kept
};

// The rebuilt client is "tmp/me.tmp" beside `executable`; the previous one is kept as
// `executable` + ".old". The client holds a shared lock on its executable until it ends; we wait
// for an exclusive one. Nothing is replaced unless the new file carries a readable archive; after
// the atomic rename the new executable must answer --version, or the previous one goes back.
TInstallResult InstallUpdate(const std::filesystem::path& executable, const TInstallLimits& limits = {});

// The previous executable's name beside `executable`.
std::filesystem::path PreviousExecutable(const std::filesystem::path& executable);

} // namespace korvella
