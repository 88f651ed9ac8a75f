// The core commands through the dispatcher, without a network: replies, login rules and refusals.
#include "server/CoreCommands.h"

#include "server/AmountText.h"
#include "server/PasswordHasher.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

class CoreCommandsTest : public testing::Test
{
protected:
    CoreCommandsTest()
    {
        store.CreateAccount("ann", hasher.Hash("secret:with colon"), *ParseAmountText("1234.56"));
        RegisterCoreCommands(dispatcher, services);
        session.PeerAddress = "192.0.2.7";
    }

    std::vector<std::string> Send(std::string_view line)
    {
        return RunToCompletion(dispatcher.Dispatch(session, line)).Lines;
    }

    using Lines = std::vector<std::string>;

    PasswordHasher hasher {PasswordHasher::MinimumCost()};
    AccountStore store {":memory:"};
    LoginLimiter limiter {LoginLimits {3, 10, std::chrono::seconds(60), 1000}};
    LoginLimiter::Clock::time_point now {};
    CoreServices services {store, limiter, 1003, hasher.Hash("decoy"), [this] { return now; }, {}};
    CommandDispatcher dispatcher;
    SessionState session;
};

TEST_F(CoreCommandsTest, LoginExchangeAsTheClientRunsIt)
{
    EXPECT_EQ(Send("mybuild=1002"), Lines {});
    EXPECT_EQ(session.ClientBuild, 1002);
    EXPECT_EQ(Send("login=ann:secret:with colon"), Lines {"0:Welcome"});
    EXPECT_EQ(Send("uname"), Lines {"0:ann"});
    EXPECT_EQ(Send("lastbuild"), Lines {"0:1003"});
    EXPECT_EQ(Send("account"), Lines {"0:account=1234.56"});
    EXPECT_EQ(Send("ping"), Lines {"pong"});
}

TEST_F(CoreCommandsTest, RefusalsAndUnknownCommandsGetOneLine)
{
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        {"account", "1:Not logged in"},
        {"uname", "1:Not logged in"},
        {"login=ann:wrong", "1:Wrong name or password"},
        {"login=nobody:secret:with colon", "1:Wrong name or password"},
        {"login=ann", "1:Wrong name or password"},
        {"login=", "1:Wrong name or password"},
        {"PING", "1:Unknown command"},
        {"login", "1:Unknown command"},
        {"account=5", "1:Unknown command"},
        {"start=bj", "1:Unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Send(c.line), Lines {c.reply});
    }
    EXPECT_FALSE(session.LoggedIn());
}

TEST_F(CoreCommandsTest, ARefusedLoginLogsTheSessionOut)
{
    ASSERT_EQ(Send("login=ann:secret:with colon"), Lines {"0:Welcome"});
    EXPECT_EQ(Send("login=ann:wrong"), Lines {"1:Wrong name or password"});
    EXPECT_EQ(Send("account"), Lines {"1:Not logged in"});
}

TEST_F(CoreCommandsTest, LockedAccountIsRefusedEvenWithTheRightPassword)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Send("login=ann:guess"), Lines {"1:Wrong name or password"});
    EXPECT_EQ(Send("login=ann:secret:with colon"), Lines {"1:Too many failed logins, try again later"});
    now += std::chrono::seconds(61);
    EXPECT_EQ(Send("login=ann:secret:with colon"), Lines {"0:Welcome"});
}

TEST_F(CoreCommandsTest, MalformedBuildIsIgnoredSilently)
{
    for (const char* line : {"mybuild=", "mybuild=12x", "mybuild=99999999999999999999999"})
        EXPECT_EQ(Send(line), Lines {}) << line;
    EXPECT_FALSE(session.ClientBuild);
}

TEST_F(CoreCommandsTest, QuitClosesWithoutAReply)
{
    const auto outcome = dispatcher.Dispatch(session, "quit");
    EXPECT_TRUE(outcome.Lines.empty());
    EXPECT_TRUE(outcome.CloseAfter);
}

TEST_F(CoreCommandsTest, LoginIsCheckedOffTheCallingStep)
{
    // The password check must be deferred work, so the event loop never runs a hash itself.
    const auto outcome = dispatcher.Dispatch(session, "login=ann:secret:with colon");
    EXPECT_TRUE(outcome.Lines.empty());
    ASSERT_TRUE(outcome.Deferred);
    EXPECT_FALSE(session.LoggedIn());
    EXPECT_EQ(outcome.Deferred()().Lines, Lines {"0:Welcome"});
    EXPECT_TRUE(session.LoggedIn());
}

} // namespace
} // namespace korvella
