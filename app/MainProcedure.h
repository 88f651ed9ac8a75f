// The client's entry: command line and settings, start-up, and the main procedure.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace korvella
{

// Pieces of the main procedure that later parts of the client supply. An empty seam is
// skipped, so the procedure runs to its end at every stage of the build.
struct MainProcedureSeams {
    // Switches the interface language (true: English, false: Russian); set by the
    // language table when it is created.
    std::function<void(bool english)> SetInterfaceLanguage;
    // Creates the main window and the hidden updater window; once set, the message
    // loop runs until the application ends.
    std::function<void()> CreateWindows;
};
MainProcedureSeams& Seams();

// Steps 1-9 of the main procedure, after module initialisation. `executable` is the
// program's own file, which must open for reading. Returns the exit code.
int MainProcedure(const std::filesystem::path& executable);

// Steps 3-6 alone: the option defaults, the options file, the balance rule and the balance.
void LoadStartOptions();

// The whole program: `arguments` as main() got them, program name first.
int RunProgram(std::span<const std::string> arguments);

} // namespace korvella
