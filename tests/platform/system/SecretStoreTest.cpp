// The libsecret store against the desktop's secret service, and without one.
#include "base/OptionsRecord.h"
#include "base/Toptions.h"
#include "platform/system/LibsecretStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace korvella::platform
{
namespace
{

// Each run uses its own entry so runs never see each other's secrets.
std::string UniqueEntry(const std::string& what)
{
    // The process id keeps concurrent or repeated runs from sharing an entry in the keyring.
    return what + "-" + std::to_string(::getpid());
}

TEST(LibsecretStore, RemembersAndForgetsInTheDesktopKeyring)
{
    LibsecretStore store("korvella-test");
    const auto entry = UniqueEntry("round-trip");
    // A failed first Store is taken to mean no secret service is reachable, and the test is
    // skipped instead of failed.
    if (!store.Store(entry, "first secret"))
        GTEST_SKIP() << "no secret service on this session bus (scripts/test.sh starts one)";
    EXPECT_EQ(store.Lookup(entry), std::optional<std::string>("first secret"));
    EXPECT_TRUE(store.Store(entry, "second secret")) << "one entry, replaced";
    EXPECT_EQ(store.Lookup(entry), std::optional<std::string>("second secret"));
    // Entries are scoped by the store's application name, so another name cannot see this one.
    EXPECT_EQ(LibsecretStore("another-program").Lookup(entry), std::nullopt);
    EXPECT_TRUE(store.Clear(entry));
    EXPECT_EQ(store.Lookup(entry), std::nullopt);
}

TEST(LibsecretStore, OptionsPasswordSurvivesARestartThroughTheKeyring)
{
    LibsecretStore probe("korvella-test");
    const auto probeEntry = UniqueEntry("probe");
    // The probe decides whether to skip before any folder is created, and its entry is cleared
    // right away.
    if (!probe.Store(probeEntry, "x"))
        GTEST_SKIP() << "no secret service on this session bus (scripts/test.sh starts one)";
    probe.Clear(probeEntry);

    char pattern[] = "/tmp/korvella-secret-test.XXXXXX";
    // mkdtemp rewrites the X's in place, so pattern holds the new folder's path afterwards.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string application = UniqueEntry("korvella-test-options");
    {
        LibsecretStore secrets(application);
        OptionsRecord record;
        SetOptionDefaults(record);
        record.Password.Assign("keyring-pass");
        Toptions store(secrets, folder, record);
        ASSERT_TRUE(store.SaveOptions());
    }
    {
        LibsecretStore secrets(application);
        OptionsRecord record;
        Toptions store(secrets, folder, record);
        store.LoadOptions();
        EXPECT_EQ(record.Password.Text(), "keyring-pass");
        record.Password.Clear();
        ASSERT_TRUE(store.SaveOptions()); // forgetting removes the entry again
        EXPECT_EQ(secrets.Lookup(Toptions::kPasswordEntry), std::nullopt);
    }
    std::filesystem::remove_all(folder);
}

// In a fresh process whose session bus address leads nowhere: no crash, no hang,
// nothing found, nothing kept.
TEST(LibsecretStore, WithoutASecretServiceNothingIsRemembered)
{
    // The threadsafe style runs the death test in a newly started copy of the test binary. The
    // child therefore meets the bogus bus address from its start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if storing, looking up and clearing all fail.
    EXPECT_EXIT(
        {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvella-bus", 1);
            LibsecretStore store("korvella-test");
            const bool stored = store.Store("entry", "secret");
            const bool found = store.Lookup("entry").has_value();
            const bool cleared = store.Clear("entry");
            std::exit(!stored && !found && !cleared ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace korvella::platform
