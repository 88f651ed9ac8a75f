// Starting programs detached: arguments reach the program literally and failures are reported.
#include "platform/system/ProcessLaunch.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace korvella::platform
{
namespace
{

namespace fs = std::filesystem;

// Polls 200 times at 10 ms intervals, so it gives up after about two seconds. The launched program
// runs detached, so the test can only watch for its effects.
bool WaitForFile(const fs::path& file)
{
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ProcessLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder name joins the run's random seed with the current test's name, so each test
        // in a run gets its own folder. remove_all clears whatever an earlier run with the same
        // seed and name left behind.
        folder_ = fs::temp_directory_path()
            / ("korvella-launch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(ProcessLaunchTest, ShellCharactersInAnArgumentStayPartOfIt)
{
    // A shell would run the command substitution and the second command; exec must not.
    const std::string name = "a $(touch injected) ; touch injected2 `touch injected3` & x";
    std::string error;
    ASSERT_TRUE(LaunchDetached({"touch", (folder_ / name).string()}, error)) << error;
    EXPECT_TRUE(WaitForFile(folder_ / name));
    // The named file shows that touch ran. The extra pause gives any command taken from the name
    // time to leave its file before the checks below.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A command substitution would run in the current working directory, so that directory is
    // checked as well as the test folder.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(folder_ / "injected"));
    EXPECT_FALSE(fs::exists(folder_ / "injected2"));
    // Exactly one entry may exist: the file named by the whole argument.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator {}), 1);
}

TEST_F(ProcessLaunchTest, FailuresAreReportedWithTheProgramsName)
{
    struct Case {
        std::vector<std::string> Argv;
        std::string Expected;
    };
    // An empty vector and an empty program name are both refused. An unknown program's error must
    // contain its name.
    const std::vector<Case> cases {
        {{}, "no program to start"},
        {{""}, "no program to start"},
        {{"korvella-no-such-program-here"}, "cannot start korvella-no-such-program-here"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LaunchDetached(c.Argv, error));
        // Only a substring is checked, so the message may carry more text around it.
        EXPECT_NE(error.find(c.Expected), std::string::npos) << error;
    }
}

TEST_F(ProcessLaunchTest, TheCallerDoesNotWaitForTheProgram)
{
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    // With sh -c, the first word after the script becomes $0, so the script touches the folder's
    // "late" path after two seconds.
    ASSERT_TRUE(
        LaunchDetached({"sh", "-c", "sleep 2; touch \"$0\" 2>/dev/null", (folder_ / "late").string()}, error))
        << error;
    // Returning well inside the two-second sleep shows the call did not wait for the program.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(folder_ / "late"));
}

} // namespace
} // namespace korvella::platform
