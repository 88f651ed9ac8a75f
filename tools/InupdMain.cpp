// inupd: the installer the client starts as it ends an update; its one parameter is the
// executable's path. It starts the client again afterwards, the new one or the kept previous one.
#include "platform/system/ProcessLaunch.h"
#include "tools/Installer.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace korvella;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << "Usage: inupd EXECUTABLE\n"
                     "Waits for the client EXECUTABLE to end, replaces it with tmp/me.tmp beside it (the\n"
                     "previous one is kept as EXECUTABLE.old and put back if the new one does not start),\n"
                     "then starts the client. What happened is appended to inupd.log beside it.\n"
                     "Exit status: 0 installed, 1 nothing installed, 2 wrong usage.\n";
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        std::cerr << "inupd: needs the client's EXECUTABLE (see --help)\n";
        return 2;
    }
    const std::filesystem::path executable = std::filesystem::absolute(argv[1]);
    const TInstallResult result = InstallUpdate(executable);
    // We run hidden, after the client has ended: the log is where the player's support looks. It lies
    // beside the executable, since the client empties tmp/ once the new build has logged in.
    std::ofstream(executable.parent_path() / "inupd.log", std::ios::app) << result.Message << "\n";
    std::cerr << "inupd: " << result.Message << "\n";
    std::string error;
    if (std::filesystem::exists(executable))
        platform::LaunchDetached({executable.string()}, error);
    return result.Installed ? 0 : 1;
}
