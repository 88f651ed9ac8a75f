// The login page against korvella-server and against an independent server written from the
// protocol's description (a small Python program), both over loopback TLS.
#include "base/Amount.h"
#include "platform/tls/NetworkStatus.h"
#include "tests/lobby/LoginPageRig.h"
#include "tests/net/InetTestFixture.h"
#include "tests/net/ServerProgram.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXLabel.h"

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvella::testing
{
namespace
{

// The connect timeout of 10000 is lowered to 300 in the failure test, so that its silent-port case
// ends well within the wait.
InetSettings SettingsFor(std::uint16_t port, const std::string& caFile)
{
    InetSettings settings;
    settings.Host = "localhost";
    settings.Port = port;
    settings.CaBundle = caFile;
    settings.ConnectTimeout = 10000;
    return settings;
}

class LoginServerTest : public ::testing::Test
{
protected:
    // Login state is reset before anything connects. The account ab has the password c:x, which
    // contains a colon, for the colon-name test. The server must start before its port and CA file
    // are read for the connection, and the page is then built on that connection.
    void SetUp() override
    {
        ResetLoginState(false, "demo", "demo1234");
        ASSERT_TRUE(server_.AddAccount("demo", "demo1234", "1000.00"));
        ASSERT_TRUE(server_.AddAccount("ab", "c:x", "55.00"));
        ASSERT_TRUE(server_.Start()) << server_.Output();
        inet_ = std::make_unique<TInet>(SettingsFor(server_.Port(), server_.CaFile()));
        rig_ = std::make_unique<LoginPageRig>(*inet_);
    }

    // Tears down in the reverse order of creation: the page first, then the connection it was
    // built on.
    void TearDown() override
    {
        rig_.reset();
        inet_.reset();
    }

    // Shows the page and waits until its connection is up and the status box gone.
    void ShowAndConnect()
    {
        // Showing the page starts the connection. PumpUntil runs the loop until the state is
        // Connected and the status box has gone, or 20 seconds pass; on failure the last
        // connection error is printed.
        rig_->view->Show();
        ASSERT_TRUE(
            PumpUntil([&] { return inet_->State() == InetState::Connected && !rig_->StatusShown(); }, 20s))
            << inet_->LastError();
    }

    ServerProgram server_ {KORVELLA_SERVER_PROGRAM};
    std::unique_ptr<TInet> inet_;
    std::unique_ptr<LoginPageRig> rig_;
};

TEST_F(LoginServerTest, WithoutAutoLoginTheButtonLogsIn)
{
    ShowAndConnect();
    // Pumping for a while longer shows that, without auto-login, nothing logs in on its own.
    PumpFor(200ms);
    EXPECT_FALSE(rig_->view->LoggedIn);
    // The login completes within the call, so LoggedIn is true straight after it. A successful
    // login opens page 3 once, sets PlayerName and LastBuild, and takes the 1000.00 balance from
    // the server.
    rig_->view->Login();
    EXPECT_TRUE(rig_->view->LoggedIn);
    EXPECT_EQ(rig_->pagesOpened, std::vector<std::uint8_t> {3});
    EXPECT_EQ(PlayerName, "demo");
    EXPECT_EQ(LastBuild, ClientBuild);
    EXPECT_EQ(Balance, WholeUnits(1000));
}

TEST_F(LoginServerTest, AutoLoginWhileConnectedLogsInAtOnce)
{
    // The connection is up before the page is shown. With auto-login on, Show itself logs in, with
    // no pumping in between.
    Options.AutoLogin = 1;
    inet_->ConnectNow();
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Connected; }, 20s)) << inet_->LastError();
    rig_->view->Show();
    EXPECT_TRUE(rig_->view->LoggedIn);
    EXPECT_EQ(rig_->pagesOpened, std::vector<std::uint8_t> {3});
}

TEST_F(LoginServerTest, ARefusedLoginReconnectsAndTheRightPasswordThenWorks)
{
    ShowAndConnect();
    // With a wrong password the login fails and the page returns to its connecting status. The
    // password is not stored in UserPassword.
    rig_->view->PasswordEdit->SetText("wrong");
    rig_->view->Login();
    EXPECT_FALSE(rig_->view->LoggedIn);
    EXPECT_EQ(rig_->Status(), TLoginView::kConnectingText);
    EXPECT_TRUE(rig_->StatusShown());
    EXPECT_TRUE(UserPassword.empty());
    // The refusal is followed by a reconnection. Once it is up, the right password logs in on the
    // same page and is kept.
    ASSERT_TRUE(
        PumpUntil([&] { return inet_->State() == InetState::Connected && !rig_->StatusShown(); }, 20s));
    EXPECT_FALSE(rig_->view->LoggedIn);

    rig_->view->PasswordEdit->SetText("demo1234");
    rig_->view->Login();
    EXPECT_TRUE(rig_->view->LoggedIn);
    EXPECT_EQ(UserPassword, "demo1234");
}

TEST_F(LoginServerTest, ARefusalSaysWrongNameOrPasswordWhicheverWasWrong)
{
    ShowAndConnect();
    // One case has a wrong password and the other an unknown name. Both must give the same notice,
    // which does not say which part was wrong.
    for (const auto& [name, password] : {std::pair {"demo", "wrong"}, std::pair {"nobody", "demo1234"}}) {
        SCOPED_TRACE(name);
        rig_->view->NameEdit->SetText(name);
        rig_->view->PasswordEdit->SetText(password);
        rig_->view->Login();
        ASSERT_TRUE(
            PumpUntil([&] { return inet_->State() == InetState::Connected && !rig_->StatusShown(); }, 20s));
        EXPECT_FALSE(rig_->view->LoggedIn);
        EXPECT_TRUE(rig_->view->NoticeLabel->Visible);
        EXPECT_EQ(rig_->view->NoticeLabel->Caption(), "Wrong name or password");
    }
    rig_->view->NameEdit->SetText("demo");
    rig_->view->PasswordEdit->SetText("demo1234");
    rig_->view->Login();
    EXPECT_TRUE(rig_->view->LoggedIn);
    // A successful login clears the notice left by the earlier refusals.
    EXPECT_EQ(rig_->view->NoticeLabel->Caption(), "");
}

// A port where the kernel accepts connections but nobody ever speaks TLS.
class SilentListener
{
public:
    // address is value-initialised, so sin_port is zero and the kernel picks a free port, which
    // getsockname then reads back. If any call fails, port_ stays 0, which the test asserts
    // against. Nothing ever calls accept.
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 4) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    // Copying is deleted so that the socket is closed only once.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

TEST_F(LoginServerTest, EachConnectionFailureIsSaidOnThePageAndOnStderr)
{
    SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    // The server's port is read before the server stops; once the server is stopped, that port
    // serves as the closed port.
    const std::uint16_t closedPort = server_.Port();
    const std::string caFile = server_.CaFile();
    ASSERT_TRUE(server_.Stop());
    // Without any network interface the client does not even try an unknown name.
    const std::string unknownName
        = platform::NonLoopbackInterfaceUp() ? "Cannot resolve the server's name" : "No network connection";
    struct Case {
        std::string Host;
        std::uint16_t Port;
        std::string CaFile;
        std::string Says;
    };
    // Each case changes one thing: a name that cannot be resolved, a closed port, a CA file that
    // does not exist, and a port that accepts but never answers. Each case expects its own status
    // text.
    const std::vector<Case> cases {
        {"no-such-host.invalid", closedPort, caFile, unknownName},
        {"localhost", closedPort, caFile, "The server refused the connection"},
        {"localhost", closedPort, "/nonexistent/ca.pem", "The trusted certificates cannot be loaded"},
        {"localhost", silent.Port(), caFile, "The connection timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        InetSettings settings = SettingsFor(c.Port, c.CaFile);
        settings.Host = c.Host;
        // A connect timeout of 300 keeps the silent-port case short compared with the 10-second
        // wait.
        settings.ConnectTimeout = 300;
        // Each case gets a fresh connection and page, and both are destroyed at the end of the
        // iteration.
        TInet inet(settings);
        LoginPageRig rig(inet);
        ::testing::internal::CaptureStderr();
        rig.view->Show();
        // Right after Show, the page must say it is connecting, before any failure is known.
        EXPECT_EQ(rig.Status(), "Connecting to server\x85") << "said while it connects";
        const bool said = PumpUntil([&] { return rig.Status() == c.Says; }, 10s);
        PumpFor(50ms); // retries come every millisecond: the failure is still said once
        // Closing the connection stops further attempts before the stderr capture ends.
        inet.Close();
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(said) << rig.Status();
        EXPECT_TRUE(rig.StatusShown());
        // The stderr line must carry the connection's own last error and appear exactly once; find
        // and rfind agree only when there is a single occurrence.
        const std::string line = "korvella: cannot connect to the game server: " + inet.LastError();
        EXPECT_NE(stderrText.find(line), std::string::npos) << stderrText;
        EXPECT_EQ(stderrText.find(line), stderrText.rfind(line)) << stderrText;
    }
}

TEST(UntrustedServerTest, AServerCertificateFromAnotherAuthorityIsSaidNotTrusted)
{
    ResetLoginState(false, "demo", "demo1234");
    // A second PKI, kept static so it is built once. The client trusts only this authority's CA
    // file, while the server presents its own certificate.
    static TestPki otherAuthority;
    ServerProgram server {KORVELLA_SERVER_PROGRAM};
    ASSERT_TRUE(server.Start()) << server.Output();
    TInet inet(SettingsFor(server.Port(), otherAuthority.CaFile()));
    LoginPageRig rig(inet);
    ::testing::internal::CaptureStderr();
    rig.view->Show();
    const bool said
        = PumpUntil([&] { return rig.Status() == "The server's certificate is not trusted"; }, 10s);
    inet.Close();
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said) << rig.Status();
    // Besides the page's status, stderr must report that the certificate was rejected.
    EXPECT_NE(stderrText.find("certificate rejected"), std::string::npos) << stderrText;
}

TEST_F(LoginServerTest, ANameWithAColonIsSentUnchanged)
{
    // The server takes the name up to the first ":", so "ab:c" with "x" is account "ab" with
    // password "c:x": it is accepted only if the line went out exactly as typed.
    rig_->view->NameEdit->SetText("ab:c");
    rig_->view->PasswordEdit->SetText("x");
    // The fields are filled in before the page connects, and the login must send them as typed.
    ShowAndConnect();
    rig_->view->Login();
    EXPECT_TRUE(rig_->view->LoggedIn);
    // UserName keeps the typed name. PlayerName is ab, the account the server matched, which
    // proves the colon went through unchanged.
    EXPECT_EQ(UserName, "ab:c");
    EXPECT_EQ(PlayerName, "ab");
    EXPECT_EQ(Balance, WholeUnits(55));
}

TEST_F(LoginServerTest, AfterALostConnectionTheBalanceComesFromAFreshQuery)
{
    // With auto-login on, the page logs in as soon as the connection is up.
    Options.AutoLogin = 1;
    ShowAndConnect();
    ASSERT_TRUE(PumpUntil([&] { return rig_->view->LoggedIn; }, 20s));
    EXPECT_EQ(Balance, WholeUnits(1000));

    // The same account on another server holds another balance.
    ServerProgram other {KORVELLA_SERVER_PROGRAM};
    // The second server holds 250.00 for the same account, and it is running before the first one
    // stops.
    ASSERT_TRUE(other.AddAccount("demo", "demo1234", "250.00"));
    ASSERT_TRUE(other.Start()) << other.Output();
    ASSERT_TRUE(server_.Stop());
    ASSERT_TRUE(PumpUntil([&] { return !rig_->view->LoggedIn; }, 20s));
    // The CA bundle and port are changed on the live connection object, and its reconnection picks
    // them up. The balance must then be 250.00 from the new server, and page 3 is opened once per
    // login.
    inet_->SetCaBundle(other.CaFile());
    inet_->SetPort(other.Port());
    ASSERT_TRUE(PumpUntil([&] { return rig_->view->LoggedIn; }, 30s)) << inet_->LastError();
    EXPECT_EQ(Balance, WholeUnits(250));
    EXPECT_EQ(rig_->pagesOpened, (std::vector<std::uint8_t> {3, 3}));
}

// The independent server as a child process; it ends when we close its standard input.
class IndependentServer
{
public:
    explicit IndependentServer(const std::vector<std::string>& extra)
    {
        // The PKI is static, so every case shares one authority and one server certificate.
        static TestPki pki;
        caFile_ = pki.CaFile();
        std::vector<std::string> args {"python3", KORVELLA_INDEPENDENT_SERVER, "--cert",
            pki.Server().CertFile, "--key", pki.Server().KeyFile, "--name", "kim", "--password", "pa:ss",
            "--display", "Kim K", "--balance", "321.09"};
        args.insert(args.end(), extra.begin(), extra.end());
        // argv points into the strings held by args, so args must outlive execvp.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int toChild[2];
        int fromChild[2];
        // If a pipe cannot be made, the constructor returns with port 0, which the test asserts
        // against.
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        pid_ = fork();
        // In the child, the pipe ends replace stdin and stdout, and the ends it does not use are
        // closed. If execvp returns, the child exits with 127 at once.
        if (pid_ == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        // The parent keeps only the write end of the child's input, whose closing ends the server.
        close(toChild[0]);
        close(fromChild[1]);
        stdin_ = toChild[1];
        FILE* out = fdopen(fromChild[0], "r");
        char line[64] = {};
        // Reads only the first line of the child's output, expecting "listening <port>". Any other
        // line, or none, leaves port 0.
        if (out && std::fgets(line, sizeof line, out))
            std::sscanf(line, "listening %hu", &port_);
        if (out)
            std::fclose(out);
    }
    // Closing stdin first tells the server to end. waitpid then blocks until the child has exited.
    ~IndependentServer()
    {
        if (stdin_ >= 0)
            close(stdin_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    IndependentServer(const IndependentServer&) = delete;
    IndependentServer& operator=(const IndependentServer&) = delete;

    std::uint16_t Port() const { return port_; }
    const std::string& CaFile() const { return caFile_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    std::uint16_t port_ = 0;
    std::string caFile_;
};

TEST(IndependentServerTest, TheClientLogsInAsTheProtocolSays)
{
    struct Case {
        std::vector<std::string> Extra;
        std::string Password;
        bool LogsIn;
    };
    // The cases are the account's own password, the same with --noise, the password cut at its
    // colon, and a server started with --build 1004. Only the first two may log in.
    const std::vector<Case> cases {
        {{}, "pa:ss", true},
        {{"--noise"}, "pa:ss", true},
        {{}, "pa", false},
        {{"--build", "1004"}, "pa:ss", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Password + (c.Extra.empty() ? "" : " " + c.Extra.front()));
        // The login state is reset for each case, so Balance 0 in a refused case cannot be left
        // over from an earlier success.
        ResetLoginState(false, "kim", c.Password);
        IndependentServer server(c.Extra);
        ASSERT_NE(server.Port(), 0);
        TInet inet(SettingsFor(server.Port(), server.CaFile()));
        LoginPageRig rig(inet);
        rig.view->Show();
        ASSERT_TRUE(
            PumpUntil([&] { return inet.State() == InetState::Connected && !rig.StatusShown(); }, 20s))
            << inet.LastError();
        rig.view->Login();
        EXPECT_EQ(rig.view->LoggedIn, c.LogsIn);
        if (c.LogsIn) {
            EXPECT_EQ(PlayerName, "Kim K");
            EXPECT_EQ(UserName, "kim");
            // The 321.09 given with --balance arrives as 3210900, a factor of 10000. This matches
            // 1234.56 becoming 12345600 in the login screens test.
            EXPECT_EQ(Balance, 3210900);
        } else {
            EXPECT_EQ(Balance, 0);
        }
        // Closed before the page, connection and server leave scope, which happens in that order
        // at the end of the iteration.
        inet.Close();
    }
}

} // namespace
} // namespace korvella::testing
