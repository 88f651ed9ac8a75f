// The korvella-server program: its command line, a SIGTERM stop, and accounts surviving a restart.
#include "server/ServerCli.h"

#include "games/common/WireAmount.h"
#include "server/SqliteAccountStore.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iostream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvella
{
namespace
{

// What one in-process command left behind: the status Main returned, and all it wrote to its
// output and error streams.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Long enough for an Argon2 hash or a certificate on a busy machine; far too long for anything to wait.
constexpr auto kCommandTimeLimit = std::chrono::seconds(60);

// Runs one command in this process. A command that has not returned within the limit fails the test
// instead of holding up the run: it is sent SIGTERM, which "run" answers by stopping (and which ends the
// test program if nothing handles it).
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "")
{
    // The command gets string streams in place of the process's own, so each test reads its text
    // directly and can feed a password on input, as the "piped" account does with "-".
    std::ostringstream out, err;
    std::istringstream in(input);
    ServerCli cli(out, err, in);
    // guard protects done and overdue, which this thread and the watchdog both touch; done turns
    // true once Main has returned, overdue only when the watchdog's wait ran out first.
    std::mutex guard;
    std::condition_variable returned;
    bool done = false;
    bool overdue = false;
    // The watchdog captures args, guard and the flags by reference, so it must be joined before
    // this function returns and they go out of scope.
    std::thread watchdog([&] {
        std::unique_lock lock(guard);
        // With a predicate, wait_for checks done before sleeping and after each wake, so a notify
        // sent before the watchdog started waiting is not lost; false means the limit passed with
        // done still false.
        if (returned.wait_for(lock, kCommandTimeLimit, [&] { return done; }))
            return;
        overdue = true;
        std::cerr << "korvella-server " << (args.empty() ? "" : args.front()) << " did not return within "
                  << kCommandTimeLimit.count() << " s; stopping it" << std::endl;
        ::kill(::getpid(), SIGTERM);
    });
    // Main runs on this thread, so a "run" command blocks here until something stops it.
    const int status = cli.Main(args);
    {
        // done is set under the lock so the watchdog cannot test the predicate, find it false, and
        // then miss the notify.
        const std::lock_guard lock(guard);
        done = true;
    }
    returned.notify_one();
    watchdog.join();
    // Read after the join, so the watchdog's write of overdue is already visible.
    EXPECT_FALSE(overdue) << "korvella-server did not return within " << kCommandTimeLimit.count() << " s";
    return {status, out.str(), err.str()};
}

// Every help form, with or without a command, must succeed and print the same usage text that
// names the run line.
TEST(ServerCliTest, HelpAndUsageErrors)
{
    for (const auto& args : std::vector<std::vector<std::string>> {
             {"--help"}, {"init", "--help"}, {"add-account", "--help"}, {"run", "--help"}}) {
        const auto result = RunCli(args);
        EXPECT_EQ(result.status, ServerCli::kSuccess);
        EXPECT_NE(result.out.find("korvella-server run --dir DIR"), std::string::npos);
    }
    // Each command line must be refused on its arguments: kUsageError, not the kFailure a missing
    // folder gives, even though "d" was never initialised. Port 70000 is above 65535 and "12ab"
    // has trailing letters; store connections 0 and 65 both fall outside the accepted range;
    // balances with five decimals, a minus sign or fourteen integer digits are refused.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"serve"}, "unknown command"},
        {{"init"}, "init takes --dir DIR"},
        {{"init", "--dir"}, "--dir needs a value"},
        {{"run", "--dir", "d", "--port", "70000"}, "invalid port"},
        {{"run", "--dir", "d", "--port", "12ab"}, "invalid port"},
        {{"run", "--dir", "d", "--turbo"}, "unknown option --turbo"},
        {{"run", "--dir", "d", "--store-connections", "0"}, "invalid number of store connections"},
        {{"run", "--dir", "d", "--store-connections", "65"}, "invalid number of store connections"},
        {{"add-account", "--dir", "d", "ann", "pw"}, "add-account takes NAME PASSWORD BALANCE"},
        {{"add-account", "--dir", "d", "a:b", "pw", "1"}, "invalid account name"},
        {{"add-account", "--dir", "d", "ann", "pw", "1.23456"}, "invalid balance"},
        {{"add-account", "--dir", "d", "ann", "pw", "-5"}, "invalid balance"},
        {{"add-account", "--dir", "d", "ann", "pw", "100000000000000.0001"}, "invalid balance"},
        {{"add-account", "--dir", "d", "--password-env", "KORVELLA_TEST_UNSET_VARIABLE", "ann", "1"},
            "is not set"},
        {{"init", "--dir", "d", "--store", "mysql://x"}, "the store is"},
    };
    for (const auto& c : cases) {
        const auto result = RunCli(c.args);
        // The message is streamed into the failure so a wrong status shows which case it was.
        EXPECT_EQ(result.status, ServerCli::kUsageError) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(ServerCliTest, InitWritesStoreCertificatesAndPrivateKeyOnce)
{
    TempDir dir;
    // data does not exist yet, so init must create the folder itself.
    const auto data = (dir.Path() / "data").string();
    ASSERT_EQ(RunCli({"init", "--dir", data}).status, ServerCli::kSuccess);
    struct stat info {
    };
    ASSERT_EQ(::stat((dir.Path() / "data" / "server-key.pem").c_str(), &info), 0);
    // The private key must be exactly owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir.Path() / "data" / "accounts.db").c_str(), &info), 0);
    // Only group and other bits are checked for the store; the owner's bits are left to the store.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    // The store setting is written out for the operator to see and change; it may hold a password.
    ASSERT_EQ(::stat((dir.Path() / "data" / "server.conf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream settings(dir.Path() / "data" / "server.conf");
    const std::string settingsText(
        (std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    // Searched with a newline on both sides, so the setting must stand on a whole line of its own
    // and not be the file's first line.
    EXPECT_NE(settingsText.find("\nstore=sqlite\n"), std::string::npos) << settingsText;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data" / "ca.pem"));
    // A second init must not replace the authority clients already trust.
    const auto again = RunCli({"init", "--dir", data});
    // A second init is a failure of the command, not of its arguments.
    EXPECT_EQ(again.status, ServerCli::kFailure);
    EXPECT_NE(again.err.find("already exists"), std::string::npos);
    // Adding to a folder that was never initialised says so.
    const auto missing = RunCli({"add-account", "--dir", (dir.Path() / "none").string(), "ann", "pw", "1"});
    EXPECT_EQ(missing.status, ServerCli::kFailure);
    EXPECT_NE(missing.err.find("run init first"), std::string::npos);
}

TEST(ServerCliTest, ServesUntilSigtermAndKeepsAccountsAcrossRestarts)
{
    TempDir dir;
    const auto data = dir.Path().string();
    const auto ca = (dir.Path() / "ca.pem").string();
    // init writes ca.pem into the folder; every TLS client below trusts only that file.
    ASSERT_EQ(RunCli({"init", "--dir", data}).status, ServerCli::kSuccess);
    // The three ways to hand over a password.
    ASSERT_EQ(
        RunCli({"add-account", "--dir", data, "demo", "demo1234", "1000.00"}).status, ServerCli::kSuccess);
    // The password "-" is read from input, and the trailing newline is not kept: the login below
    // succeeds with "from stdin".
    ASSERT_EQ(RunCli({"add-account", "--dir", data, "piped", "-", "0.01"}, "from stdin\n").status,
        ServerCli::kSuccess);
    ::setenv("KORVELLA_TEST_PASSWORD", "from env", 1);
    ASSERT_EQ(
        RunCli({"add-account", "--dir", data, "--password-env", "KORVELLA_TEST_PASSWORD", "env", "5"}).status,
        ServerCli::kSuccess);
    // An existing name is a kFailure, not a usage error, since the arguments themselves are valid.
    const auto duplicate = RunCli({"add-account", "--dir", data, "demo", "x", "1"});
    EXPECT_EQ(duplicate.status, ServerCli::kFailure);

    {
        // Port 0 lets the server choose; ListeningPort reads the port it got back from its log.
        ServerProcess server(KORVELLA_SERVER_PROGRAM, dir.Path(), 0);
        const auto port = server.ListeningPort();
        ASSERT_TRUE(port) << server.Log();
        auto client = TlsTestClient::Connect(*port, ca);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->Ask("login=demo:demo1234"), "0:Welcome");
        EXPECT_EQ(client->Ask("account"), "0:account=1000.00");
        EXPECT_EQ(client->Ask("login=piped:from stdin"), "0:Welcome");
        EXPECT_EQ(client->Ask("login=env:from env"), "0:Welcome");
        // Signal returns the exit status, so 0 means the server handled SIGTERM and stopped
        // cleanly; the client's connection then closes and the log ends with "stopped".
        EXPECT_EQ(server.Signal(SIGTERM), 0) << server.Log();
        EXPECT_TRUE(client->WaitForClose());
        EXPECT_TRUE(server.WaitForMessage("stopped")) << server.Log();
    }
    {
        // A game settles a hand while the server is down; the next run must show it to the cent.
        SqliteAccountStore store((dir.Path() / "accounts.db").string());
        // The store is opened directly while no server runs, as a game writing on its own would.
        const auto demo = store.FindAccount("demo");
        ASSERT_TRUE(demo);
        // A debit of 0.05 from 1000.00 must read back after the restart as 999.95.
        ASSERT_EQ(store.ChangeBalance(demo->Id, -*ParseAmountText("0.05"), "test"),
            AccountStore::ChangeResult::Applied);
    }
    ServerProcess server(KORVELLA_SERVER_PROGRAM, dir.Path(), 0);
    const auto port = server.ListeningPort();
    ASSERT_TRUE(port) << server.Log();
    auto client = TlsTestClient::Connect(*port, ca);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("login=demo:demo1234"), "0:Welcome");
    EXPECT_EQ(client->Ask("account"), "0:account=999.95");
    // SIGINT stops it as well; after Signal has reaped it, the destructor kills nothing.
    EXPECT_EQ(server.Signal(SIGINT), 0) << server.Log();
}

TEST(ServerCliTest, ServesTheWebSiteOnItsOwnPortWithTheGameServersCertificate)
{
    TempDir dir;
    ASSERT_EQ(RunCli({"init", "--dir", dir.Path().string()}).status, ServerCli::kSuccess);
    // A web port of 0 is refused, unlike the game port, which ServerProcess passes as 0 elsewhere.
    EXPECT_EQ(
        RunCli({"run", "--dir", dir.Path().string(), "--web-port", "0"}).status, ServerCli::kUsageError);
    // The web port is chosen ahead of time because the log line checked below must name it.
    const std::uint16_t webPort = FreePort();
    ServerProcess server(
        KORVELLA_SERVER_PROGRAM, dir.Path(), FreePort(), {"--web-port", std::to_string(webPort)});
    ASSERT_TRUE(server.WaitForMessage("listening")) << server.Log();
    ASSERT_TRUE(server.WaitForMessage("web site on port " + std::to_string(webPort))) << server.Log();
    // The client trusts only the authority written by init, so a successful request shows the web
    // site presents a certificate issued by that authority.
    httplib::SSLClient client("localhost", webPort);
    client.set_ca_cert_path((dir.Path() / "ca.pem").c_str());
    client.enable_server_certificate_verification(true);
    const auto page = client.Get("/index.php?module=news&lang=ru&fromgame=1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("lang=\"ru\""), std::string::npos);
    // Each request is logged with its path, module, language and status.
    EXPECT_TRUE(server.WaitForMessage("GET /index.php module=news lang=ru 200")) << server.Log();
    EXPECT_EQ(server.Signal(SIGTERM), 0) << server.Log();
}

TEST(ServerCliTest, ASecondServerOnTheSameFolderStopsAndTheFirstServesOn)
{
    TempDir dir;
    const auto data = dir.Path().string();
    ASSERT_EQ(RunCli({"init", "--dir", data}).status, ServerCli::kSuccess);
    ASSERT_EQ(RunCli({"add-account", "--dir", data, "ann", "pw", "100.00"}).status, ServerCli::kSuccess);
    ServerProcess first(KORVELLA_SERVER_PROGRAM, dir.Path(), 0);
    const auto port = first.ListeningPort();
    ASSERT_TRUE(port) << first.Log();

    // Another port, so only the folder is shared.
    ServerProcess second(KORVELLA_SERVER_PROGRAM, dir.Path(), 0);
    // The second server, sharing only the folder, must exit on its own with kFailure and name the
    // folder in its message.
    EXPECT_EQ(second.WaitForExit(), ServerCli::kFailure);
    EXPECT_TRUE(second.WaitForMessage("another korvella-server is already serving " + data)) << second.Log();

    // The first server still answers with the account made before both started.
    auto client = TlsTestClient::Connect(*port, (dir.Path() / "ca.pem").string());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("login=ann:pw"), "0:Welcome");
    EXPECT_EQ(client->Ask("account"), "0:account=100.00");
    // kill -9 leaves no stale lock: a new server takes the folder over.
    first.Signal(SIGKILL);
    // After the first is killed with SIGKILL, a third server on the same folder must start
    // listening.
    ServerProcess third(KORVELLA_SERVER_PROGRAM, dir.Path(), 0);
    EXPECT_TRUE(third.WaitForMessage("listening")) << third.Log();
}

TEST(ServerCliTest, ANameTypedAnotherWayIsTheSameAccount)
{
    TempDir dir;
    const auto data = dir.Path().string();
    ASSERT_EQ(RunCli({"init", "--dir", data}).status, ServerCli::kSuccess);
    // "йван" with "й" as "и" and a combining breve, then precomposed.
    ASSERT_EQ(
        RunCli({"add-account", "--dir", data, "\xd0\xb8\xcc\x86\xd0\xb2\xd0\xb0\xd0\xbd", "pw", "1"}).status,
        ServerCli::kSuccess);
    const auto again = RunCli({"add-account", "--dir", data, "\xd0\xb9\xd0\xb2\xd0\xb0\xd0\xbd", "pw", "1"});
    // A name that differs only in how it is spelled is refused by the store as a duplicate, a
    // kFailure; an unacceptable name below is a usage error instead.
    EXPECT_EQ(again.status, ServerCli::kFailure);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
    // A name the client could never type is refused outright.
    const auto foreign = RunCli({"add-account", "--dir", data, "\xe6\x97\xa5\xe6\x9c\xac", "pw", "1"});
    EXPECT_EQ(foreign.status, ServerCli::kUsageError);
    EXPECT_NE(foreign.err.find("invalid account name"), std::string::npos) << foreign.err;
}

TEST(ServerCliTest, TheDataFolderAndItsSecretsArePrivate)
{
    TempDir dir;
    const auto data = dir.Path() / "data";
    // Even an operator whose umask lets everyone in gets a private folder.
    const mode_t previous = ::umask(0);
    const auto init = RunCli({"init", "--dir", data.string()});
    ::umask(previous);
    ASSERT_EQ(init.status, ServerCli::kSuccess) << init.err;
    struct stat info {
    };
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A key or store that others could read stops the server before it serves.
    for (const char* name : {"server-key.pem", "accounts.db"}) {
        SCOPED_TRACE(name);
        const auto file = data / name;
        // 0640 lets the group read the file.
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        // An address no server can bind: were the check missing, the run would stop there, not serve.
        const auto run = RunCli({"run", "--dir", data.string(), "--bind", "no-such-address", "--port", "1"});
        // The check fails the run with kFailure and names the file and the chmod to use.
        EXPECT_EQ(run.status, ServerCli::kFailure);
        EXPECT_NE(run.err.find(file.string() + " can be read by other users"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("chmod 600"), std::string::npos) << run.err;
        // Put back so the next iteration fails only because of its own file.
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    }
}

TEST(ServerCliTest, ASettingsFileThatDoesNotReadStopsEveryCommandNamingItsLine)
{
    TempDir dir;
    ASSERT_EQ(RunCli({"init", "--dir", dir.Path().string()}).status, ServerCli::kSuccess);
    for (const char* line : {"store=oracle://db", "stor=sqlite", "sqlite"}) {
        {
            std::ofstream settings(dir.Path() / "server.conf");
            settings << "# a comment\n\n" << line << "\n";
        }
        // add-account reads the settings too, so the error must come from a command other than
        // run.
        const auto result = RunCli({"add-account", "--dir", dir.Path().string(), "ann", "pw", "1"});
        EXPECT_EQ(result.status, ServerCli::kFailure) << line;
        EXPECT_NE(result.err.find("server.conf line 3"), std::string::npos) << result.err;
    }
}

TEST(ServerCliTest, RunRefusesAFolderWithoutData)
{
    TempDir dir;
    // A missing folder is a kFailure pointing to init, not a usage error.
    const auto result = RunCli({"run", "--dir", (dir.Path() / "nothing").string(), "--port", "1"});
    EXPECT_EQ(result.status, ServerCli::kFailure);
    EXPECT_NE(result.err.find("run init first"), std::string::npos);
}

} // namespace
} // namespace korvella
