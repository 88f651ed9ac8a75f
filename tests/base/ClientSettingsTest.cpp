// The settings file, the command line and the CA bundle choice.
#include "base/ClientSettings.h"

#include "base/CommandLine.h"
#include "tests/base/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// With no file and no command line, every host is localhost and the game port is 1005.
TEST(ClientSettings, Defaults)
{
    const ClientSettings s;
    EXPECT_EQ(s.GameServerHost, "localhost");
    EXPECT_EQ(s.GameServerPort, 1005);
    EXPECT_EQ(s.WebHost, "localhost");
    EXPECT_EQ(s.UpdateFtpHost, "localhost");
}

TEST(ClientSettings, ParsesGoodLinesAndReportsBadOnes)
{
    ClientSettings s;
    const auto problems = ParseSettingsText("# the casino's servers\n"
                                            "[client]\n"
                                            "server-host = play.example.net\r\n"
                                            "server-port=2005\n"
                                            "web-host=\"www.example.net\"\n"
                                            "; update site\n"
                                            "update-host=ftp.example.net\n"
                                            "ca-file=/etc/korvella/ca.pem\n"
                                            "colour=blue\n"
                                            "\n"
                                            "this line has no equals sign\n"
                                            "server-port=70000\n"
                                            "web-host=evil.example.net/path?x\n"
                                            "update-host=\n"
                                            "ca-file=",
        "korvella.ini", s);
    EXPECT_EQ(s.GameServerHost, "play.example.net");
    EXPECT_EQ(s.GameServerPort, 2005);
    EXPECT_EQ(s.WebHost, "www.example.net");
    EXPECT_EQ(s.UpdateFtpHost, "ftp.example.net");
    EXPECT_EQ(s.CaBundle, "/etc/korvella/ca.pem");
    ASSERT_EQ(problems.size(), 5u) << "unknown keys are ignored quietly";
    EXPECT_EQ(problems[0].rfind("korvella.ini:11: ", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("korvella.ini:12: server-port", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2].rfind("korvella.ini:13: web-host", 0), 0u) << problems[2];
    EXPECT_EQ(problems[3].rfind("korvella.ini:14: update-host", 0), 0u) << problems[3];
    EXPECT_EQ(problems[4].rfind("korvella.ini:15: ca-file", 0), 0u) << problems[4];
}

TEST(ClientSettings, PortValues)
{
    struct Case {
        const char* Value;
        bool Ok;
    };
    // Only plain decimal text from 1 to 65535 is accepted. A leading space, trailing letters, a
    // sign, empty text and a 20-digit number that overflows are all refused.
    const Case cases[] = {{"1", true}, {"65535", true}, {"0", false}, {"65536", false}, {"-1", false},
        {"12ab", false}, {"", false}, {"99999999999999999999", false}, {" 80", false}};
    for (const auto& c : cases) {
        ClientSettings s;
        std::string problem;
        EXPECT_EQ(ApplySetting(s, "server-port", c.Value, problem) == SettingResult::Applied, c.Ok)
            << c.Value;
        if (!c.Ok) {
            EXPECT_EQ(s.GameServerPort, 1005) << "a bad value changes nothing";
        }
    }
}

TEST(ClientSettings, BinaryGarbageDoesNotCrash)
{
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 37) % 256);
    ClientSettings s;
    ParseSettingsText(garbage, "noise", s);
    EXPECT_EQ(s.GameServerPort, 1005);
}

TEST(ClientSettings, MissingFileIsNoProblem)
{
    TempFolder folder;
    ClientSettings s;
    // A file that does not exist gives no problems and changes nothing. The file written next is
    // then applied.
    EXPECT_TRUE(LoadSettingsFile(folder.Path() / "korvella.ini", s).empty());
    std::ofstream(folder.Path() / "korvella.ini") << "server-host=10.0.0.7\n";
    EXPECT_TRUE(LoadSettingsFile(folder.Path() / "korvella.ini", s).empty());
    EXPECT_EQ(s.GameServerHost, "10.0.0.7");
}

// The checked order: a CaBundle already set is kept. Otherwise server-data/ca.pem under the given
// folder is used if it exists, and failing that kSystemCaBundle.
TEST(ClientSettings, CaBundlePrefersTheLocalServersAuthority)
{
    TempFolder folder;
    ClientSettings s;
    ResolveCaBundle(s, folder.Path());
    EXPECT_EQ(s.CaBundle, kSystemCaBundle);

    std::filesystem::create_directories(folder.Path() / "server-data");
    std::ofstream(folder.Path() / "server-data" / "ca.pem") << "pem";
    ClientSettings local;
    ResolveCaBundle(local, folder.Path());
    EXPECT_EQ(local.CaBundle, (folder.Path() / "server-data" / "ca.pem").string());

    ClientSettings chosen;
    chosen.CaBundle = "/mine.pem";
    ResolveCaBundle(chosen, folder.Path());
    EXPECT_EQ(chosen.CaBundle, "/mine.pem");
}

TEST(CommandLine, Forms)
{
    const std::vector<std::string> args {
        "--server-host=a.example", "--server-port", "2000", "--settings", "/tmp/k.ini", "--version", "-h"};
    // Both "--key=value" and "--key value" are accepted. --settings fills SettingsFile instead of
    // joining Settings, --version and -h set flags, and Settings keeps command-line order.
    const auto line = ParseCommandLine(args);
    EXPECT_TRUE(line.Errors.empty());
    EXPECT_TRUE(line.Help);
    EXPECT_TRUE(line.Version);
    EXPECT_EQ(line.SettingsFile, "/tmp/k.ini");
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(line.Settings, (std::vector<Pair> {{"server-host", "a.example"}, {"server-port", "2000"}}));
}

TEST(CommandLine, Mistakes)
{
    const std::vector<std::vector<std::string>> cases {{"--colour=blue"}, {"stray"}, {"--web-host"}, {"-x"}};
    for (const auto& args : cases) {
        // Each case gives exactly one error: an unknown key, a bare word, a key with no value at
        // the end, and an unknown short option.
        const auto line = ParseCommandLine(args);
        EXPECT_EQ(line.Errors.size(), 1u) << args[0];
    }
}

TEST(CommandLine, HelpListsEverySetting)
{
    const auto help = HelpText("korvella");
    for (const auto& setting : SettingDescriptions())
        EXPECT_NE(help.find("--" + std::string(setting.Key) + "="), std::string::npos) << setting.Key;
    EXPECT_NE(help.find("--help"), std::string::npos);
}

} // namespace
} // namespace korvella
