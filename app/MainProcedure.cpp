// The main procedure and the program around it.
#include "app/MainProcedure.h"

#include "app/ClientWindows.h"
#include "app/Startup.h"
#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "base/ClientSettings.h"
#include "base/CommandLine.h"
#include "base/Globals.h"
#include "base/Toptions.h"
#include "platform/core/Headless.h"
#include "platform/core/MessageLoop.h"
#include "platform/system/ExecutablePath.h"
#include "shell/Language.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace korvella
{

void LoadStartOptions()
{
    Options = OptionsRecord {};
    SetOptionDefaults(Options);
    if (OptionsStore)
        OptionsStore->LoadOptions();
    if (Options.BalanceValid == 0) {
        Options.BalanceValid = 1;
        Options.SavedBalance = WholeUnits(1000);
    }
    Balance = Options.SavedBalance;
}

int MainProcedure(const std::filesystem::path& executable, const std::function<void()>& runWindows)
{
    ApplicationTitle = "Korvella";

    // Our own executable carries every picture and sound; without it there is no game.
    if (!std::ifstream(executable, std::ios::binary)) {
        platform::ShowMessageBox("EXE open error", " EXE open error", platform::MessageBoxIcon::None,
            platform::MessageBoxButtons::Ok);
        return 0;
    }

    LoadStartOptions();

    // The language table starts in English, so choosing English changes nothing.
    LanguageTable->SetLanguage(Options.EnglishLanguage != 0 ? TLanguage::kEnglish : TLanguage::kRussian);

    runWindows();
    return 0;
}

namespace
{

// Settings file, then command line; false (after saying why on stderr) when the
// command line is wrong.
bool LoadSettings(const CommandLine& commandLine)
{
    const auto programDir = std::filesystem::path(ComputeProgramDir());
    const auto file = commandLine.SettingsFile.empty() ? programDir / kSettingsFileName
                                                       : std::filesystem::path(commandLine.SettingsFile);
    if (!commandLine.SettingsFile.empty() && !std::filesystem::exists(file))
        std::cerr << "korvella: settings file " << file.string() << " not found; using the defaults\n";
    for (const auto& problem : LoadSettingsFile(file, Settings))
        std::cerr << "korvella: " << problem << " (line ignored)\n";
    bool ok = true;
    for (const auto& [key, value] : commandLine.Settings) {
        std::string problem;
        if (ApplySetting(Settings, key, value, problem) != SettingResult::Applied) {
            std::cerr << "korvella: --" << key << ": " << problem << "\n";
            ok = false;
        }
    }
    ResolveCaBundle(Settings, programDir);
    return ok;
}

} // namespace

int RunProgram(std::span<const std::string> arguments)
{
    const std::string program = arguments.empty() ? "korvella" : arguments.front();
    const auto commandLine = ParseCommandLine(arguments.empty() ? arguments : arguments.subspan(1));
    if (!commandLine.Errors.empty()) {
        for (const auto& error : commandLine.Errors)
            std::cerr << "korvella: " << error << "\n";
        std::cerr << "Try '" << program << " --help'.\n";
        return 2;
    }
    if (commandLine.Help) {
        std::cout << HelpText(program);
        return 0;
    }
    if (commandLine.Version) {
        std::cout << "Korvella 1.0." << (ClientBuild % 1000 < 10 ? "0" : "") << ClientBuild % 1000
                  << " (build " << ClientBuild << ")\n";
        return 0;
    }
    if (!LoadSettings(commandLine)) {
        std::cerr << "Try '" << program << " --help'.\n";
        return 2;
    }
    // Without a display the window would be drawn where nobody sees it, until killed; only a
    // replay or a screenshot run (or a headless driver asked for by name) wants that.
    if (!platform::DisplayAvailable() && !platform::HeadlessRequested() && !commandLine.Replay.Active()) {
        std::cerr << "korvella: there is no display to show the game on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or run it headless with "
                     "--replay or --screenshot-at and --quit-after (see '"
                  << program << " --help').\n";
        return 1;
    }

    // Every screen takes its pictures and texts from the archive our executable carries; one
    // that cannot be read ends the program with a message instead of failing screen by screen.
    std::unique_ptr<Startup> startup;
    try {
        StartupEnvironment environment;
        environment.ArchiveFile = platform::ExecutablePath().string();
        startup = std::make_unique<Startup>(std::move(environment));
    } catch (const ArchiveError& error) {
        platform::ShowMessageBox("The program's resources cannot be read:\r\n" + std::string(error.what())
                + "\r\nPlease install Korvella again.",
            "Error !", platform::MessageBoxIcon::Error, platform::MessageBoxButtons::Ok);
        return 0;
    }
    // Freed before the singletons it draws with.
    TClientWindows windows(commandLine.Replay);
    return MainProcedure(platform::ExecutablePath(), [&windows] { windows.Run(); });
}

} // namespace korvella
