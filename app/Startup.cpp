// The ordered creation of the client's singletons.
#include "app/Startup.h"

#include "archive/ProgramArchive.h"
#include "base/Globals.h"
#include "base/Toptions.h"
#include "net/INetModule.h"
#include "shell/Language.h"
#include "shell/TController.h"
#include "toolkit/OptionsSoundSettings.h"
#include "toolkit/Sounds.h"

namespace korvella
{

platform::SecretStore* PasswordStore = nullptr;

namespace
{
// The name our entries carry in the desktop's secret store.
constexpr const char* kSecretStoreApplication = "korvella";
// The sound set reads the volumes and the language from the options record at every sound.
TOptionsSoundSettings SoundSettings {Options};
} // namespace

Startup::Slots::~Slots()
{
    while (!slots_.empty())
        slots_.pop_back();
}

// The order is fixed: the program's folder; the server connection with its settings
// (nothing connects yet); the archive reader on our own executable, then the sound set;
// the secret store and the options store, then the language table; last the screen
// controller. Each singleton is one Make line at its place in that order, and the
// reverse order is its shut-down.
Startup::Startup(StartupEnvironment environment)
{
    ProgramDir = environment.ProgramDir ? *environment.ProgramDir : ComputeProgramDir();

    Make(Inet, InetSettings {Settings.GameServerHost, Settings.GameServerPort, Settings.CaBundle});
    Make(DataStream);
    if (environment.ArchiveFile) {
        DataStream->OpenArchive(*environment.ArchiveFile);
        Make(Sounds, *DataStream, SoundSettings);
    }

    auto secrets = environment.MakeSecretStore ? environment.MakeSecretStore()
                                               : platform::CreateDesktopSecretStore(kSecretStoreApplication);
    Adopt(std::move(secrets), PasswordStore);
    Make(OptionsStore, *PasswordStore, ProgramDir, Options);
    // A change of language is kept in the options record for the next save.
    Make(LanguageTable, *DataStream).OnStoreLanguage
        = [](std::uint8_t english) { Options.EnglishLanguage = english; };
    Make(Controller);
}

} // namespace korvella
