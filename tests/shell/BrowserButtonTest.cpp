// The browser button's values in our registry file.
#include "shell/BrowserButton.h"

#include "tests/base/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// The registry is a file under the temporary folder, so nothing outside the test is touched.
TEST(BrowserButton, WritesItsEightValues)
{
    TempFolder folder;
    platform::Registry registry(folder.Path() / "korvella" / "registry.ini");
    RegisterBrowserButton(registry, "/opt/korvella/korvella");

    const std::string key = kBrowserButtonKey;
    // Both icons are taken from the program's own folder, beside the executable passed in.
    const std::pair<const char*, const char*> expected[] = {
        {"ButtonText", "Korvella"},
        {"MenuText", "Korvella"},
        {"MenuStatusBar", "Run Korvella"},
        {"ClSid", "{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}"},
        {"Default Visible", "Yes"},
        {"Exec", "/opt/korvella/korvella"},
        {"HotIcon", "/opt/korvella/QVZ_icon.ico"},
        {"Icon", "/opt/korvella/QVZ_icon.ico"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(registry.ReadValue(key, name), std::optional<std::string>(value)) << name;
    // rfind at position 0 checks the key starts with this prefix.
    EXPECT_EQ(key.rfind("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer\\Extensions\\"
                        "{4D2A7C10-93B5-4E61-A8F0-2C3B9D7E5A14}",
                  0),
        0u);

    // Written on every start: a moved program updates its path.
    RegisterBrowserButton(registry, "/home/p/games/korvella");
    EXPECT_EQ(registry.ReadValue(key, "Exec"), std::optional<std::string>("/home/p/games/korvella"));
}

TEST(BrowserButton, FailuresAreSwallowed)
{
    TempFolder folder;
    // The store's folder is a plain file, so nothing can be written under it.
    std::ofstream(folder.Path() / "blocker") << "x";
    platform::Registry registry(folder.Path() / "blocker" / "registry.ini");
    EXPECT_NO_THROW(RegisterBrowserButton(registry, "/opt/korvella/korvella"));
    EXPECT_FALSE(registry.ReadValue(kBrowserButtonKey, "Exec"));

    // An empty path must also leave the call quiet rather than throwing.
    platform::Registry nowhere {std::filesystem::path {}};
    EXPECT_NO_THROW(RegisterBrowserButton(nowhere, "/opt/korvella/korvella"));
}

} // namespace
} // namespace korvella
