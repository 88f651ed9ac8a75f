// The process-wide state every part of the client reads: the options record, the
// balance, the build numbers, the program folder and the run-time flags.
#pragma once

#include "base/Amount.h"
#include "base/ClientSettings.h"
#include "base/OptionsRecord.h"

#include <cstdint>
#include <string>

namespace korvella
{

// The player's settings, loaded from and saved to the options file.
extern OptionsRecord Options;

// The player's current balance: the saved offline balance at start, the server's once
// logged in, changed by the games as they settle.
extern Amount Balance;
// Whose money Balance is: the server's from a login until the client plays offline again, the
// offline demo's otherwise. While it is the server's, the demo balance waits in
// Options.SavedBalance.
extern bool BalanceFromServer;
// The server's figure becomes the balance; a demo balance it replaces is kept in
// Options.SavedBalance first.
void SetServerBalance(Amount balance);
// Offline play again: the demo balance the player had before logging in comes back, so online
// money never becomes demo money. Nothing changes while the balance is the demo's.
void RestoreDemoBalance();

// This client's build; sent at login and shown on the title screen as 1.0.03.
inline constexpr std::int32_t ClientBuild = 1003;
// The newest build the server has announced.
extern std::int32_t LastBuild;

// The executable's folder, without a trailing separator.
extern std::string ProgramDir;

// Filled at login. UserPassword lives in memory only.
extern std::string PlayerName;
extern std::string UserName;
extern std::string UserPassword;

// Set by each game's start: true against the server, false for the offline demo.
extern bool OnlineFlag;

// Run by the main window's 50 ms timer while GameTickEnabled is set; the games install it.
using GameTickProcedure = void (*)();
extern GameTickProcedure GameTickHook;
extern bool GameTickEnabled;

extern bool TestMode;
// The title's music switch; not saved.
extern bool MusicOn;
extern bool Closing;
extern int DisplayChangeAllowance;

// The application title windows and message boxes carry.
extern std::string ApplicationTitle;

// Host names, port and CA bundle, from the settings file and the command line.
extern ClientSettings Settings;

// The folder of the running executable, without a trailing separator ("" if unknown).
std::string ComputeProgramDir();

} // namespace korvella
