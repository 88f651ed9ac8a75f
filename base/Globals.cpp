// Definitions of the process-wide state, with the values a fresh process starts from.
#include "base/Globals.h"

#include "platform/system/ExecutablePath.h"

namespace korvella
{

OptionsRecord Options;
Amount Balance = 0;
bool BalanceFromServer = false;
// Starts equal to this client's own build until the server announces another.
std::int32_t LastBuild = ClientBuild;
// Set during static initialization; it is empty when the executable's path cannot be found.
std::string ProgramDir = ComputeProgramDir();
std::string PlayerName;
std::string UserName;
std::string UserPassword;
bool OnlineFlag = false;
GameTickProcedure GameTickHook = nullptr;
bool GameTickEnabled = false;
bool TestMode = false;
bool MusicOn = true;
bool Closing = false;
int DisplayChangeAllowance = 0;
std::string ApplicationTitle;
ClientSettings Settings;

// Only the first call after demo play saves the demo balance; later server updates just replace
// Balance, so server money never overwrites the saved demo figure.
void SetServerBalance(Amount balance)
{
    if (!BalanceFromServer)
        Options.SavedBalance = Balance;
    Balance = balance;
    BalanceFromServer = true;
}

void RestoreDemoBalance()
{
    if (!BalanceFromServer)
        return;
    Balance = Options.SavedBalance;
    BalanceFromServer = false;
}

std::string ComputeProgramDir()
{
    const auto executable = platform::ExecutablePath();
    if (executable.empty())
        return {};
    return executable.parent_path().string();
}

} // namespace korvella
