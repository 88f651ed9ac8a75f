// The client's entry: command line and settings, start-up, and the main procedure.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace korvella
{

// The main procedure, once start-up has made the singletons: checks that `executable` (the
// program's own file, which carries every picture and sound) opens for reading, loads the start
// options, switches the language table to the saved language, then calls `runWindows`, which opens
// the main window and runs the message loop until the player leaves. Returns the exit
// code.
int MainProcedure(const std::filesystem::path& executable, const std::function<void()>& runWindows);

// The options the client starts on: the defaults, then the options file over them; a saved balance
// that is not marked valid restarts at 1000.
void LoadStartOptions();

// The whole program: `arguments` as main() got them, program name first.
int RunProgram(std::span<const std::string> arguments);

} // namespace korvella
