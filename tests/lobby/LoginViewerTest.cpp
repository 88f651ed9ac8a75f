// The login page against a scripted server over loopback TLS: what it sends, and how it copes
// with refusals, odd replies, a vanishing or slow server and requests arriving mid-exchange.
#include "lobby/LoginViewer.h"

#include "platform/core/VirtualKeys.h"
#include "tests/lobby/LoginPageRig.h"
#include "tests/net/InetTestFixture.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXEdit.h"

#include <map>
#include <mutex>
#include <thread>

namespace korvella::testing
{
namespace
{

// Replies by command (the text before "=", or the whole line); "" answers nothing.
using Replies = std::map<std::string, std::string>;

// The replies of a server that accepts everything: "login" succeeds, the name is "Player One", the
// last build "1003" passes the version check set in SetUp, and the account line gives the balance
// the first test expects.
Replies GoodReplies()
{
    return {{"login", "0:ok\n"}, {"uname", "0:Player One\n"}, {"lastbuild", "0:1003\n"},
        {"account", "0:account=1234.50\n"}};
}

class LoginViewerTest : public InetTest
{
protected:
    void SetUp() override
    {
        InetTest::SetUp();
        // Each test starts logged out, with auto-login off and the name and password that every
        // expected login line carries.
        ResetLoginState(false, "ann", "s3cret!");
        SetReplies(GoodReplies());
        // The scripted server looks up a reply by the text before "=", so "login=ann:s3cret!"
        // finds "login" and "uname" finds itself. A command missing from the map, such as
        // "mybuild", gets an empty string and so no answer, and the delay only slows commands
        // found in the map. The lock guards the map against SetReplies, which tests call between
        // and during exchanges.
        peer_->SetScript([this](const std::string& line) {
            const std::string command = line.substr(0, line.find('='));
            std::lock_guard lock(repliesLock_);
            const auto it = replies_.find(command);
            if (it == replies_.end())
                return std::string();
            if (delay_.count() > 0)
                std::this_thread::sleep_for(delay_);
            return it->second;
        });
        rig_ = std::make_unique<LoginPageRig>(*inet_);
        // The page's version check records each reply it receives. Tests can then tell a build the
        // view rejected before the check (nothing recorded) from one the check refused. Because
        // std::stoi parses the reply, "0000001003" still counts as 1003.
        rig_->view->AfterCheckVer = [this](const std::string& reply) {
            checkedBuilds_.push_back(reply);
            // As the title's check does: the build as a number.
            return std::stoi(reply) == ClientBuild ? 1 : 0;
        };
    }

    void TearDown() override
    {
        // The rig was built over *inet_, so it is destroyed before the base fixture takes the
        // connection down.
        rig_.reset();
        InetTest::TearDown();
    }

    void SetReplies(Replies replies)
    {
        std::lock_guard lock(repliesLock_);
        replies_ = std::move(replies);
    }

    // Shows the page and waits until the connection it asks for is up.
    std::shared_ptr<PeerConnection> ShowAndConnect()
    {
        // Showing the page is what asks for the connection, so the status box must read the
        // connecting text before any pumping.
        rig_->view->Show();
        EXPECT_TRUE(rig_->StatusShown());
        EXPECT_EQ(rig_->Status(), TLoginView::kConnectingText);
        EXPECT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Connected; })) << inet_->LastError();
        return peer_->Accept();
    }

    // Drains what the client sent. Reading stops at the first 200 ms without a line, so later
    // reads start fresh.
    static std::vector<std::string> LinesOf(PeerConnection& server)
    {
        std::vector<std::string> lines;
        while (auto line = server.ReadLine(200ms))
            lines.push_back(*line);
        return lines;
    }

    std::unique_ptr<LoginPageRig> rig_;
    std::vector<std::string> checkedBuilds_;
    std::mutex repliesLock_;
    Replies replies_;
    std::chrono::milliseconds delay_ {0};
};

// Stderr is captured for the whole test, so the end can check that the password never shows up in
// it.
TEST_F(LoginViewerTest, WithoutAutoLoginNothingIsSentUntilTheButtonThenTheWholeExchange)
{
    ::testing::internal::CaptureStderr();
    auto server = ShowAndConnect();
    ASSERT_TRUE(server);
    // The connection alone hides the status box and, with auto-login off, sends nothing.
    EXPECT_FALSE(rig_->StatusShown());
    PumpFor(200ms);
    EXPECT_FALSE(rig_->view->LoggedIn);

    // Enter in the password field of a page that was closed does nothing.
    TGameSpriteEngine& engine = rig_->engine;
    engine.SetFocus(rig_->view->PasswordEdit);
    // With the page closed first, the Enter below lands on a hidden page; the empty read shows no
    // line went out.
    rig_->view->CloseButton->OnClick(rig_->view->CloseButton);
    std::uint16_t key = platform::vk::Return;
    engine.HandleKeyDown(key, {});
    EXPECT_EQ(server->ReadLine(100ms), std::nullopt);
    EXPECT_FALSE(rig_->view->LoggedIn);

    // On the shown page Tab leaves the name for the password, and Enter there logs in.
    rig_->view->Show();
    engine.SetFocus(rig_->view->NameEdit);
    key = platform::vk::Tab;
    engine.HandleKeyDown(key, {});
    EXPECT_EQ(engine.FocusedControl, rig_->view->PasswordEdit);
    key = platform::vk::Return;
    engine.HandleKeyDown(key, {});

    // The exchange runs inside the Enter handler, so LoggedIn is already true without pumping.
    EXPECT_TRUE(rig_->view->LoggedIn);
    EXPECT_TRUE(IsLoggedIn());
    // The build is announced first, then the login with name and password joined by a colon, then
    // the three queries in order.
    EXPECT_EQ(LinesOf(*server),
        (std::vector<std::string> {"mybuild=1003", "login=ann:s3cret!", "uname", "lastbuild", "account"}));
    EXPECT_EQ(rig_->pagesOpened, std::vector<std::uint8_t> {3});
    EXPECT_EQ(checkedBuilds_, std::vector<std::string> {"1003"});
    EXPECT_EQ(PlayerName, "Player One");
    EXPECT_EQ(UserName, "ann");
    EXPECT_EQ(UserPassword, "s3cret!");
    // "account=1234.50" is expected as 1234.50 × 10000 = 12345000.
    EXPECT_EQ(Balance, 12345000);
    EXPECT_FALSE(rig_->StatusShown());

    // Logged in: the button and showing the page again send nothing more.
    rig_->view->Login();
    rig_->view->Show();
    EXPECT_EQ(server->ReadLine(150ms), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("s3cret"), std::string::npos);
}

TEST_F(LoginViewerTest, AutoLoginWhileConnectedLogsInAtOnce)
{
    // Connected before the page is shown, with auto-login on, Show itself runs the exchange; the
    // lines are checked without pumping.
    Options.AutoLogin = 1;
    auto server = Connect();
    ASSERT_TRUE(server);
    rig_->view->Show();
    EXPECT_TRUE(rig_->view->LoggedIn);
    EXPECT_EQ(rig_->pagesOpened, std::vector<std::uint8_t> {3});
    EXPECT_EQ(server->ReadLine(), "mybuild=1003");
    EXPECT_EQ(server->ReadLine(), "login=ann:s3cret!");
}

TEST_F(LoginViewerTest, FailedStepsLeaveThePlayerLoggedOut)
{
    struct Case {
        const char* Label;
        const char* Command;
        const char* Reply;
        const char* PlayerName;
        std::vector<std::string> Checked; // what reached the version check
    };
    // Each case changes one reply of the good set. Checked is empty when the view rejects the
    // build before the version check, and holds "1004" when the check refuses a well-formed build.
    const std::vector<Case> cases {
        {"uname refused", "uname", "1:not logged in\n", "???", {}},
        {"lastbuild refused", "lastbuild", "1:no\n", "Player One", {}},
        {"build not a number", "lastbuild", "0:10o3\n", "Player One", {}},
        {"build empty", "lastbuild", "0:\n", "Player One", {}},
        {"another build", "lastbuild", "0:1004\n", "Player One", {"1004"}},
    };
    // One connection serves every case, because a failed step keeps it open.
    auto server = ShowAndConnect();
    ASSERT_TRUE(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Replies replies = GoodReplies();
        replies[c.Command] = c.Reply;
        SetReplies(replies);
        checkedBuilds_.clear();
        // A marker balance: still 77 afterwards shows that no failed exchange changed the balance.
        Balance = 77;
        rig_->view->Login();
        EXPECT_FALSE(rig_->view->LoggedIn);
        EXPECT_FALSE(rig_->view->Busy());
        EXPECT_EQ(PlayerName, c.PlayerName);
        EXPECT_EQ(checkedBuilds_, c.Checked);
        EXPECT_EQ(Balance, 77);
        EXPECT_TRUE(rig_->pagesOpened.empty());
        EXPECT_TRUE(rig_->StatusShown());
        EXPECT_EQ(rig_->Status(), TLoginView::kLoggedText);
        // The connection stays; the player may try again.
        EXPECT_EQ(inet_->State(), InetState::Connected);
        // Drains this case's lines so that the next case reads none of them.
        LinesOf(*server);
    }
}

TEST_F(LoginViewerTest, RepliesAreCutAndAnEmptyNameIsAName)
{
    struct Case {
        const char* Uname;
        const char* Lastbuild;
        const char* PlayerName;
        const char* Checked;
    };
    // An empty name still logs in. Only the first colon splits off the status. The name keeps its
    // first 20 characters and the build its first 10, and "0000001003" still passes as 1003.
    const std::vector<Case> cases {
        {"0:\n", "0:1003\n", "", "1003"},
        {"0:A:name:with colons\n", "0:1003\n", "A:name:with colons", "1003"},
        {"0:123456789012345678901234\n", "0:0000001003999\n", "12345678901234567890", "0000001003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Uname);
        Replies replies = GoodReplies();
        replies["uname"] = c.Uname;
        replies["lastbuild"] = c.Lastbuild;
        SetReplies(replies);
        checkedBuilds_.clear();
        // Each case needs a new connection, so the loop ends by closing both sides.
        auto server = ShowAndConnect();
        ASSERT_TRUE(server);
        rig_->view->Login();
        EXPECT_TRUE(rig_->view->LoggedIn);
        EXPECT_EQ(PlayerName, c.PlayerName);
        EXPECT_EQ(checkedBuilds_, std::vector<std::string> {c.Checked});
        server->Close();
        // The server closing must log the page out; inet_->Close() then readies the next
        // ShowAndConnect.
        ASSERT_TRUE(PumpUntil([&] { return !rig_->view->LoggedIn; }));
        inet_->Close();
    }
}

TEST_F(LoginViewerTest, ARefusedLoginReconnectsAndAutoLoginTriesOnEveryConnection)
{
    Replies refusing = GoodReplies();
    refusing["login"] = "1:wrong password\n";
    SetReplies(refusing);
    auto first = ShowAndConnect();
    ASSERT_TRUE(first);
    rig_->view->Login();
    EXPECT_FALSE(rig_->view->LoggedIn);
    // Closed and opened anew; the box says so until the new connection is up.
    EXPECT_TRUE(first->WaitClosedByClient());
    EXPECT_EQ(rig_->Status(), TLoginView::kConnectingText);
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Connected && !rig_->StatusShown(); }));
    auto second = peer_->Accept();
    ASSERT_TRUE(second);
    // Without auto-login the new connection waits for the button.
    EXPECT_EQ(second->ReadLine(200ms), std::nullopt);

    Options.AutoLogin = 1;
    rig_->view->Login();
    ASSERT_TRUE(second->WaitClosedByClient());
    // Every new connection tries again by itself; once the server accepts, the player is in.
    ASSERT_TRUE(PumpUntil([&] { return peer_->Accepted() >= 4; }, 10s));
    // Only now does the server accept, so the next automatic attempt succeeds and opens the page
    // once.
    SetReplies(GoodReplies());
    ASSERT_TRUE(PumpUntil([&] { return rig_->view->LoggedIn; }, 10s));
    EXPECT_EQ(rig_->pagesOpened, std::vector<std::uint8_t> {3});
    EXPECT_FALSE(rig_->view->Busy());
}

TEST_F(LoginViewerTest, AServerVanishingMidExchangeEndsItLoggedOut)
{
    Replies silent = GoodReplies();
    // An empty reply keeps the server quiet on "uname", so Login waits until the timer makes the
    // server vanish 150 ms in.
    silent["uname"] = "";
    SetReplies(silent);
    auto server = ShowAndConnect();
    ASSERT_TRUE(server);
    platform::Timer vanish([&] { server->Vanish(); }, 150);
    vanish.SetEnabled(true);
    const auto start = std::chrono::steady_clock::now();
    rig_->view->Login();
    vanish.SetEnabled(false);
    // Login must give up once the connection goes, well within five seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(rig_->view->LoggedIn);
    EXPECT_FALSE(rig_->view->Busy());
    EXPECT_EQ(PlayerName, "???");
    EXPECT_TRUE(rig_->pagesOpened.empty());
    // The new connection that follows does not log in by itself.
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Connected; }));
    // Auto-login is off, so the new connection does not log in.
    EXPECT_FALSE(rig_->view->LoggedIn);
}

TEST_F(LoginViewerTest, ALostBalanceIsNoLogin)
{
    Replies silent = GoodReplies();
    // The balance reply never comes. Losing the server then must not count as a login, and Balance
    // keeps its marker.
    silent["account"] = "";
    SetReplies(silent);
    auto server = ShowAndConnect();
    ASSERT_TRUE(server);
    platform::Timer vanish([&] { server->Vanish(); }, 150);
    vanish.SetEnabled(true);
    Balance = 4242;
    rig_->view->Login();
    vanish.SetEnabled(false);
    EXPECT_FALSE(rig_->view->LoggedIn);
    EXPECT_EQ(Balance, 4242);
}

TEST_F(LoginViewerTest, RequestsDuringASlowExchangeStartNoSecondOne)
{
    auto server = ShowAndConnect();
    ASSERT_TRUE(server);
    // Each answered command now takes 300 ms, so Login blocks long enough for the 40 ms timer to
    // fire many times inside it.
    delay_ = 300ms;
    int ticks = 0;
    int busyTicks = 0;
    // The page stays alive while the exchange waits: timers run, and every way of asking to
    // log in again (the button, Enter, a new connection notice) is turned away.
    platform::Timer impatient(
        [&] {
            ++ticks;
            // A tick counts as busy only if it fired while the exchange ran. The check ticks ==
            // busyTicks shows no tick fell outside it.
            busyTicks += rig_->view->Busy() ? 1 : 0;
            rig_->view->Login();
            rig_->view->LoginButton->OnClick(rig_->view->LoginButton);
            rig_->view->HandleConnected();
        },
        40);
    impatient.SetEnabled(true);
    Options.AutoLogin = 1;
    rig_->view->Login();
    impatient.SetEnabled(false);
    EXPECT_TRUE(rig_->view->LoggedIn);
    EXPECT_GE(busyTicks, 5);
    EXPECT_EQ(ticks, busyTicks);
    EXPECT_EQ(rig_->pagesOpened, std::vector<std::uint8_t> {3});
    const std::vector<std::string> lines = LinesOf(*server);
    // The login line went out once, and the total is the five lines of one exchange, so no
    // repeated request started a second one.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "login=ann:s3cret!"), 1);
    EXPECT_EQ(lines.size(), 5u);
}

TEST_F(LoginViewerTest, ALostConnectionLogsOutAndLoginNeedsAConnection)
{
    auto server = ShowAndConnect();
    ASSERT_TRUE(server);
    rig_->view->Login();
    ASSERT_TRUE(rig_->view->LoggedIn);
    LinesOf(*server);
    // Vanish drops the server without a clean close; the page must notice it through pumping
    // alone.
    server->Vanish();
    ASSERT_TRUE(PumpUntil([&] { return !rig_->view->LoggedIn; }));
    EXPECT_FALSE(IsLoggedIn());

    inet_->Close();
    // The peer still counting one accept below shows that Login without a connection does not dial
    // again.
    rig_->view->Login(); // not connected: nothing happens
    EXPECT_FALSE(rig_->view->LoggedIn);
    EXPECT_EQ(peer_->Accepted(), 1);
}

TEST_F(LoginViewerTest, WebPagesOpenOnlyForAUsableHost)
{
    const std::string savedHost = Settings.WebHost;
    // Both buttons build their address as https, the host with its port, "/en/" and the page name.
    Settings.WebHost = "casino.example:8080";
    rig_->view->RegisterButton->OnClick(rig_->view->RegisterButton);
    rig_->view->PasswordHelpButton->OnClick(rig_->view->PasswordHelpButton);
    // A host holding quotes and ampersands adds no address; what OpenRegistration writes to stderr
    // is captured and dropped.
    Settings.WebHost = "x\" & calc & \"";
    ::testing::internal::CaptureStderr();
    rig_->view->OpenRegistration();
    ::testing::internal::GetCapturedStderr();
    Settings.WebHost = savedHost;
    EXPECT_EQ(rig_->addresses,
        (std::vector<std::string> {
            "https://casino.example:8080/en/register.html", "https://casino.example:8080/en/password.html"}));
}

} // namespace
} // namespace korvella::testing
