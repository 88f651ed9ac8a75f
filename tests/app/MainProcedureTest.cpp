// Start-up: the singletons' order, the main procedure's defaults and its failure path.
#include "app/MainProcedure.h"

#include "app/Startup.h"
#include "base/Globals.h"
#include "base/OptionsFile.h"
#include "base/Toptions.h"
#include "platform/core/MessageLoop.h"
#include "platform/system/ExecutablePath.h"
#include "shell/Language.h"
#include "tests/base/FakeSecretStore.h"
#include "tests/base/TempFolder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace korvella
{
namespace
{

// Notes whether the options store was already gone when the secret store was freed.
bool optionsStoreGoneFirst = false;

// Forwards every lookup, store and clear to an in-memory fake, and on destruction notes whether
// the global options store was already null.
class WatchedSecretStore final : public platform::SecretStore
{
public:
    ~WatchedSecretStore() override { optionsStoreGoneFirst = OptionsStore == nullptr; }
    std::optional<std::string> Lookup(const std::string& entry) override { return fake.Lookup(entry); }
    bool Store(const std::string& entry, const std::string& secret) override
    {
        return fake.Store(entry, secret);
    }
    bool Clear(const std::string& entry) override { return fake.Clear(entry); }
    FakeSecretStore fake;
};

class MainProcedureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Message boxes are captured instead of shown, each as text and caption, and answered Ok.
        platform::SetMessageBoxHandler([this](const std::string& text, const std::string& caption,
                                           platform::MessageBoxIcon, platform::MessageBoxButtons) {
            boxes.emplace_back(text, caption);
            return platform::MessageBoxAnswer::Ok;
        });
        // Options and Balance are globals, so each test starts from a blank record and a zero
        // balance whatever earlier tests left.
        Options = OptionsRecord {};
        Balance = 0;
    }
    // Resetting the handler keeps later tests from writing into this fixture's destroyed list.
    void TearDown() override { platform::SetMessageBoxHandler(nullptr); }

    StartupEnvironment Environment()
    {
        // Start-up runs in the temporary folder and gets a fresh watched secret store each time it
        // asks for one.
        return {folder.Path().string(), [] { return std::make_unique<WatchedSecretStore>(); }, std::nullopt};
    }
    void WriteOptions(const OptionsRecord& r)
    {
        const auto image = BuildOptionsFile(r);
        // This is the file name that the fresh-installation test checks start-up does not create.
        std::ofstream(folder.Path() / "QVZ_opt.cfg", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    // The windows step: notes the language table's language when the windows would open.
    std::function<void()> RunWindows()
    {
        // Stands in for opening the windows: the noted language shows what was set by this point,
        // and its absence shows the step never ran.
        return [this] { languageAtWindows = LanguageTable->Language(); };
    }
    static OptionsRecord FileRecord()
    {
        OptionsRecord r;
        SetOptionDefaults(r);
        // A nonzero version, unlike the 0 a fresh installation reports.
        r.Version = 514;
        return r;
    }

    TempFolder folder;
    std::vector<std::pair<std::string, std::string>> boxes;
    std::optional<std::uint8_t> languageAtWindows;
};

TEST_F(MainProcedureTest, FreshInstallationStartsOnDefaults)
{
    // The folder has no options file, so the values checked below come from start-up alone.
    Startup startup(Environment());
    EXPECT_EQ(ProgramDir, folder.Path().string());
    ASSERT_NE(OptionsStore, nullptr);
    EXPECT_EQ(MainProcedure(platform::ExecutablePath(), RunWindows()), 0);

    EXPECT_EQ(ApplicationTitle, "Korvella");
    EXPECT_EQ(Options.EnglishLanguage, 1);
    EXPECT_EQ(Options.FullScreen, 1);
    EXPECT_EQ(Options.MusicVolume, 100);
    EXPECT_EQ(Options.EffectsVolume, 100);
    EXPECT_EQ(Options.VoiceVolume, 100);
    EXPECT_EQ(Options.AnimationSpeed, 80);
    EXPECT_EQ(Options.AutoLogin, 0);
    EXPECT_EQ(Options.Version, 0);
    EXPECT_EQ(Balance, 10000000);
    EXPECT_EQ(languageAtWindows, std::optional<std::uint8_t>(TLanguage::kEnglish));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "QVZ_opt.cfg")) << "start-up does not save";
}

TEST_F(MainProcedureTest, SavedFileDecidesBalanceAndLanguage)
{
    struct Case {
        std::uint8_t BalanceValid;
        std::uint8_t English;
        Amount Saved;
        Amount ExpectedBalance;
        bool ExpectedEnglish;
    };
    // Each case gives the validity flag, language flag and saved amount, then the expected balance
    // and language: a valid saved 0 stays 0, while an invalid -7 falls back to 10000000.
    const Case cases[] = {
        {1, 1, 25000000, 25000000, true},
        {0, 1, 25000000, 10000000, true}, // an invalid saved balance restarts at 1000.0000
        {0, 0, -7, 10000000, false},
        {1, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        auto r = FileRecord();
        r.BalanceValid = c.BalanceValid;
        r.EnglishLanguage = c.English;
        r.SavedBalance = c.Saved;
        WriteOptions(r);
        // Cleared for each case so that a value from the previous iteration cannot satisfy the
        // check.
        languageAtWindows.reset();
        Startup startup(Environment());
        ASSERT_EQ(MainProcedure(platform::ExecutablePath(), RunWindows()), 0);
        EXPECT_EQ(Balance, c.ExpectedBalance) << int(c.BalanceValid) << " " << c.Saved;
        // Start-up rewrites the record: the balance becomes valid and the saved amount equals the
        // balance in use.
        EXPECT_EQ(Options.BalanceValid, 1);
        EXPECT_EQ(Options.SavedBalance, c.ExpectedBalance);
        // Chosen before the windows open, on the table every screen reads its texts from.
        const auto expected = c.ExpectedEnglish ? TLanguage::kEnglish : TLanguage::kRussian;
        EXPECT_EQ(languageAtWindows, std::optional<std::uint8_t>(expected));
        EXPECT_EQ(LanguageTable->Language(), expected);
    }
}

TEST_F(MainProcedureTest, ExecutableThatCannotBeOpenedEndsWithItsMessage)
{
    auto r = FileRecord();
    r.SavedBalance = 42;
    r.EnglishLanguage = 0;
    WriteOptions(r);
    Startup startup(Environment());
    // A missing executable still returns 0; the failure shows only as a message box.
    EXPECT_EQ(MainProcedure(folder.Path() / "no-such-executable", RunWindows()), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "EXE open error");
    EXPECT_EQ(boxes[0].second, " EXE open error");
    // Balance stays at SetUp's 0 rather than the file's 42, the language stays English although
    // the file asks for Russian, and the windows step never runs.
    EXPECT_EQ(Balance, 0) << "nothing after the check ran";
    EXPECT_EQ(LanguageTable->Language(), TLanguage::kEnglish);
    EXPECT_FALSE(languageAtWindows);
}

TEST_F(MainProcedureTest, ShutDownRunsInReverseOrder)
{
    // Reset because the flag is a file-scope global shared by every test.
    optionsStoreGoneFirst = false;
    {
        Startup startup(Environment());
        EXPECT_NE(OptionsStore, nullptr);
        EXPECT_NE(PasswordStore, nullptr);
    }
    // Leaving the scope destroys Startup, which clears both globals; the secret store's destructor
    // found the options store already gone.
    EXPECT_EQ(OptionsStore, nullptr);
    EXPECT_EQ(PasswordStore, nullptr);
    EXPECT_TRUE(optionsStoreGoneFirst);
}

TEST(Globals, InitialValues)
{
    EXPECT_EQ(ClientBuild, 1003);
    EXPECT_EQ(LastBuild, 1003);
    EXPECT_FALSE(OnlineFlag);
    EXPECT_EQ(GameTickHook, nullptr);
    EXPECT_FALSE(GameTickEnabled);
    EXPECT_FALSE(TestMode);
    EXPECT_TRUE(MusicOn);
    EXPECT_FALSE(Closing);
    EXPECT_EQ(DisplayChangeAllowance, 0);
    EXPECT_TRUE(UserPassword.empty());
}

TEST(Globals, ProgramDirIsTheExecutablesFolder)
{
    const auto dir = ComputeProgramDir();
    EXPECT_EQ(std::filesystem::path(dir), platform::ExecutablePath().parent_path());
    // Asserted before back(), which must not be called on an empty string.
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
}

TEST(RunProgram, HelpAndBadOptions)
{
    const std::vector<std::string> help {"korvella", "--help"};
    // Capture starts before the call so the help text is caught; each server option must appear in
    // it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram(help), 0);
    const auto out = testing::internal::GetCapturedStdout();
    for (const char* option : {"--server-host", "--server-port", "--web-host", "--update-host", "--ca-file"})
        EXPECT_NE(out.find(option), std::string::npos) << option;

    const std::vector<std::string> bad {"korvella", "--server-port=0"};
    testing::internal::CaptureStderr();
    // A port of 0 is refused with exit code 2 and a stderr message naming the option.
    EXPECT_EQ(RunProgram(bad), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("server-port"), std::string::npos);
}

} // namespace
} // namespace korvella
