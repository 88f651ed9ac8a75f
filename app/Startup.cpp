// The ordered creation of the client's singletons.
#include "app/Startup.h"

#include "app/Globals.h"
#include "app/Language.h"
#include "app/Toptions.h"
#include "archive/ProgramArchive.h"

namespace korvella
{

platform::SecretStore* PasswordStore = nullptr;

namespace
{
// The name our entries carry in the desktop's secret store.
constexpr const char* kSecretStoreApplication = "korvella";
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

    Make(DataStream);

    auto secrets = environment.MakeSecretStore ? environment.MakeSecretStore()
                                               : platform::CreateDesktopSecretStore(kSecretStoreApplication);
    Adopt(std::move(secrets), PasswordStore);
    Make(OptionsStore, *PasswordStore, ProgramDir, Options);
    // A change of language is kept in the options record for the next save.
    Make(LanguageTable, *DataStream).OnStoreLanguage
        = [](std::uint8_t english) { Options.EnglishLanguage = english; };
}

} // namespace korvella
