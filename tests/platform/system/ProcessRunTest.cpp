// Running a program with an argument vector and a bounded wait; the private work folder.
#include "platform/system/ProcessRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace korvella::platform
{
namespace
{

using namespace std::chrono_literals;

TEST(ProcessRunTest, PassesArgumentsUntouchedAndReportsTheOutcome)
{
    // No shell: the quotes, the semicolon and the blank reach the program as they stand.
    const TProcessResult echo
        = RunAndWait({"/bin/sh", "-c", "test \"$1\" = 'a \"b\"; rm -rf x' || exit 3; echo oops >&2; exit 5",
                         "sh", "a \"b\"; rm -rf x"},
            "/", 10s);
    EXPECT_TRUE(echo.Started);
    EXPECT_EQ(echo.ExitCode, 5);
    EXPECT_EQ(echo.Error, "oops");
    EXPECT_FALSE(echo.Succeeded());

    const TProcessResult here = RunAndWait({"/bin/sh", "-c", "test \"$(pwd)\" = /tmp"}, "/tmp", 10s);
    EXPECT_TRUE(here.Succeeded());
}

TEST(ProcessRunTest, SaysWhyAProgramDidNotRunAndKillsOneThatTakesTooLong)
{
    const TProcessResult missing = RunAndWait({"/nonexistent/jpatch.exe"}, "/", 10s);
    EXPECT_FALSE(missing.Started);
    EXPECT_NE(missing.Error.find("No such file"), std::string::npos) << missing.Error;
    // A bare name is not looked up on PATH.
    EXPECT_FALSE(RunAndWait({"sh", "-c", "true"}, "/", 10s).Started);

    const auto start = std::chrono::steady_clock::now();
    const TProcessResult slow = RunAndWait({"/bin/sleep", "30"}, "/", 300ms);
    EXPECT_TRUE(slow.TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(ProcessRunTest, MakesAFolderOnlyItsOwnerCanUse)
{
    char pattern[] = "/tmp/korvella-private-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    std::string error;
    const std::filesystem::path work = root / "client" / "tmp";
    ASSERT_TRUE(MakePrivateFolder(work, error)) << error;
    std::filesystem::permissions(work, std::filesystem::perms(0777));
    ASSERT_TRUE(MakePrivateFolder(work, error)) << error;
    struct stat info {
    };
    ASSERT_EQ(stat(work.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::filesystem::create_directory_symlink(work, root / "link");
    EXPECT_FALSE(MakePrivateFolder(root / "link", error));
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace korvella::platform
