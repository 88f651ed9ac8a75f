// The korvella-server program: its command line, a SIGTERM stop, and accounts surviving a restart.
#include "server/ServerCli.h"

#include "server/AmountText.h"
#include "server/SqliteAccountStore.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvella
{
namespace
{

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "")
{
    std::ostringstream out, err;
    std::istringstream in(input);
    ServerCli cli(out, err, in);
    const int status = cli.Main(args);
    return {status, out.str(), err.str()};
}

std::uint16_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// korvella-server run as a child process; its error output is read until it reports that it listens.
class ServerProcess
{
public:
    ServerProcess(const std::filesystem::path& dir, std::uint16_t port)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        const std::string portText = std::to_string(port);
        const std::string dirText = dir.string();
        std::vector<const char*> argv {KORVELLA_SERVER_PROGRAM, "run", "--dir", dirText.c_str(), "--port",
            portText.c_str(), "--bind", "127.0.0.1", nullptr};
        const int rc = posix_spawn(
            &pid, KORVELLA_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        errors = pipeEnds[0];
        if (rc != 0)
            throw std::runtime_error("cannot start " KORVELLA_SERVER_PROGRAM);
    }
    ~ServerProcess()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(errors);
    }

    // Reads the server's messages until text appears or ten seconds pass.
    bool WaitForMessage(const std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (log.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd waitFor {errors, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&waitFor, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char chunk[512];
            const ssize_t got = ::read(errors, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            log.append(chunk, static_cast<std::size_t>(got));
        }
        return true;
    }

    // Sends the signal and waits up to ten seconds for the exit; gives the exit status or -1.
    int Signal(int signal)
    {
        ::kill(pid, signal);
        return WaitForExit();
    }

    // Waits up to ten seconds for the program to end by itself; gives the exit status or -1.
    int WaitForExit()
    {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    const std::string& Log() const { return log; }

private:
    pid_t pid = -1;
    int errors = -1;
    std::string log;
};

TEST(ServerCliTest, HelpAndUsageErrors)
{
    for (const auto& args : std::vector<std::vector<std::string>> {
             {"--help"}, {"init", "--help"}, {"add-account", "--help"}, {"run", "--help"}}) {
        const auto result = RunCli(args);
        EXPECT_EQ(result.status, ServerCli::kSuccess);
        EXPECT_NE(result.out.find("korvella-server run --dir DIR"), std::string::npos);
    }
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
        {{"add-account", "--dir", "d", "ann", "pw"}, "add-account takes NAME PASSWORD BALANCE"},
        {{"add-account", "--dir", "d", "a:b", "pw", "1"}, "invalid account name"},
        {{"add-account", "--dir", "d", "ann", "pw", "1.23456"}, "invalid balance"},
        {{"add-account", "--dir", "d", "ann", "pw", "-5"}, "invalid balance"},
        {{"add-account", "--dir", "d", "ann", "pw", "100000000000000.0001"}, "invalid balance"},
        {{"add-account", "--dir", "d", "--password-env", "KORVELLA_TEST_UNSET_VARIABLE", "ann", "1"},
            "is not set"},
    };
    for (const auto& c : cases) {
        const auto result = RunCli(c.args);
        EXPECT_EQ(result.status, ServerCli::kUsageError) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(ServerCliTest, InitWritesStoreCertificatesAndPrivateKeyOnce)
{
    TempDir dir;
    const auto data = (dir.Path() / "data").string();
    ASSERT_EQ(RunCli({"init", "--dir", data}).status, ServerCli::kSuccess);
    struct stat info {
    };
    ASSERT_EQ(::stat((dir.Path() / "data" / "server-key.pem").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir.Path() / "data" / "accounts.db").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data" / "ca.pem"));
    // A second init must not replace the authority clients already trust.
    const auto again = RunCli({"init", "--dir", data});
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
    ASSERT_EQ(RunCli({"init", "--dir", data}).status, ServerCli::kSuccess);
    // The three ways to hand over a password.
    ASSERT_EQ(
        RunCli({"add-account", "--dir", data, "demo", "demo1234", "1000.00"}).status, ServerCli::kSuccess);
    ASSERT_EQ(RunCli({"add-account", "--dir", data, "piped", "-", "0.01"}, "from stdin\n").status,
        ServerCli::kSuccess);
    ::setenv("KORVELLA_TEST_PASSWORD", "from env", 1);
    ASSERT_EQ(
        RunCli({"add-account", "--dir", data, "--password-env", "KORVELLA_TEST_PASSWORD", "env", "5"}).status,
        ServerCli::kSuccess);
    const auto duplicate = RunCli({"add-account", "--dir", data, "demo", "x", "1"});
    EXPECT_EQ(duplicate.status, ServerCli::kFailure);

    const std::uint16_t port = FreePort();
    {
        ServerProcess server(dir.Path(), port);
        ASSERT_TRUE(server.WaitForMessage("listening")) << server.Log();
        auto client = TlsTestClient::Connect(port, ca);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->Ask("login=demo:demo1234"), "0:Welcome");
        EXPECT_EQ(client->Ask("account"), "0:account=1000.00");
        EXPECT_EQ(client->Ask("login=piped:from stdin"), "0:Welcome");
        EXPECT_EQ(client->Ask("login=env:from env"), "0:Welcome");
        EXPECT_EQ(server.Signal(SIGTERM), 0) << server.Log();
        EXPECT_TRUE(client->WaitForClose());
        EXPECT_TRUE(server.WaitForMessage("stopped")) << server.Log();
    }
    {
        // A game settles a hand while the server is down; the next run must show it to the cent.
        SqliteAccountStore store((dir.Path() / "accounts.db").string());
        const auto demo = store.FindAccount("demo");
        ASSERT_TRUE(demo);
        ASSERT_EQ(store.ChangeBalance(demo->Id, -*ParseAmountText("0.05"), "test"),
            AccountStore::ChangeResult::Applied);
    }
    ServerProcess server(dir.Path(), port);
    ASSERT_TRUE(server.WaitForMessage("listening")) << server.Log();
    auto client = TlsTestClient::Connect(port, ca);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("login=demo:demo1234"), "0:Welcome");
    EXPECT_EQ(client->Ask("account"), "0:account=999.95");
    EXPECT_EQ(server.Signal(SIGINT), 0) << server.Log();
}

TEST(ServerCliTest, ASecondServerOnTheSameFolderStopsAndTheFirstServesOn)
{
    TempDir dir;
    const auto data = dir.Path().string();
    ASSERT_EQ(RunCli({"init", "--dir", data}).status, ServerCli::kSuccess);
    ASSERT_EQ(RunCli({"add-account", "--dir", data, "ann", "pw", "100.00"}).status, ServerCli::kSuccess);
    const std::uint16_t port = FreePort();
    ServerProcess first(dir.Path(), port);
    ASSERT_TRUE(first.WaitForMessage("listening")) << first.Log();

    // Another port, so only the folder is shared.
    ServerProcess second(dir.Path(), FreePort());
    EXPECT_EQ(second.WaitForExit(), ServerCli::kFailure);
    EXPECT_TRUE(second.WaitForMessage("another korvella-server is already serving " + data)) << second.Log();

    auto client = TlsTestClient::Connect(port, (dir.Path() / "ca.pem").string());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("login=ann:pw"), "0:Welcome");
    EXPECT_EQ(client->Ask("account"), "0:account=100.00");
    // kill -9 leaves no stale lock: a new server takes the folder over.
    first.Signal(SIGKILL);
    ServerProcess third(dir.Path(), port);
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
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        const auto run = RunCli({"run", "--dir", data.string(), "--port", "1"});
        EXPECT_EQ(run.status, ServerCli::kFailure);
        EXPECT_NE(run.err.find(file.string() + " can be read by other users"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("chmod 600"), std::string::npos) << run.err;
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    }
}

TEST(ServerCliTest, RunRefusesAFolderWithoutData)
{
    TempDir dir;
    const auto result = RunCli({"run", "--dir", (dir.Path() / "nothing").string(), "--port", "1"});
    EXPECT_EQ(result.status, ServerCli::kFailure);
    EXPECT_NE(result.err.find("run init first"), std::string::npos);
}

} // namespace
} // namespace korvella
