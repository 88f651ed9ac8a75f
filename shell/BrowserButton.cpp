// Registering the browser toolbar button; written on every start.
#include "shell/BrowserButton.h"

#include "platform/system/ExecutablePath.h"

#include <exception>

namespace korvella
{

void RegisterBrowserButton(platform::Registry& registry, const std::filesystem::path& executable)
{
    try {
        // The icon is expected beside the executable; putting it there is the installer's job.
        const std::string icon = (executable.parent_path() / "QVZ_icon.ico").string();
        registry.WriteValues(kBrowserButtonKey,
            {
                {"ButtonText", "Korvella"},
                {"MenuText", "Korvella"},
                {"MenuStatusBar", "Run Korvella"},
                {"ClSid", "{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}"},
                {"Default Visible", "Yes"},
                {"Exec", executable.string()},
                {"HotIcon", icon},
                {"Icon", icon},
            });
    } catch (const std::exception&) {
        // A button we cannot write is no reason to stop the program.
    }
}

void RegisterBrowserButton()
{
    platform::Registry registry;
    RegisterBrowserButton(registry, platform::ExecutablePath());
}

} // namespace korvella
