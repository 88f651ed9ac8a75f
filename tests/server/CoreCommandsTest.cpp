// The core commands through the dispatcher, without a network: replies, login rules and refusals.
#include "server/CoreCommands.h"

#include "games/common/WireAmount.h"
#include "server/PasswordHasher.h"
#include "server/SqliteAccountStore.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Each test gets an in-memory SQLite store with one funded account and a dispatcher carrying the
// core commands.
class CoreCommandsTest : public testing::Test
{
protected:
    CoreCommandsTest()
    {
        // The password itself contains a colon, so login must split name from password at the
        // first colon only.
        store.CreateAccount("ann", hasher.Hash("secret:with colon"), *ParseAmountText("1234.56"));
        // This runs after every member below is built, since a constructor body follows member
        // initialisation.
        RegisterCoreCommands(dispatcher, services);
        session.PeerAddress = "192.0.2.7";
    }

    std::vector<std::string> Send(std::string_view line)
    {
        return RunToCompletion(dispatcher.Dispatch(session, line)).Lines;
    }

    using Lines = std::vector<std::string>;

    // The lowest cost keeps hashing fast enough for tests.
    PasswordHasher hasher {PasswordHasher::MinimumCost()};
    SqliteAccountStore store {":memory:"};
    // Three free failures and then a 60 s wait, numbers the limiter tests below count on.
    LoginLimiter limiter {LoginLimits {.FreeFailures = 3, .FirstDelay = std::chrono::seconds(60)}};
    // The clock lambda reads this field, so tests move time by hand.
    LoginLimiter::Clock::time_point now {};
    std::vector<std::string> log;
    // 1003 is the build that lastbuild reports.
    CoreServices services {store, limiter, 1003, hasher.Hash("decoy"), [this] { return now; },
        [this](std::string_view message) { log.emplace_back(message); }};
    CommandDispatcher dispatcher;
    SessionState session;
};

TEST_F(CoreCommandsTest, LoginExchangeAsTheClientRunsIt)
{
    // mybuild gives no reply and only records the client build.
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
    // Command words are case-sensitive, and "login" or "account=5" are keys distinct from the
    // registered ones, so they are unknown.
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
    // A failed login also drops the login the session already had.
    EXPECT_EQ(Send("login=ann:wrong"), Lines {"1:Wrong name or password"});
    EXPECT_EQ(Send("account"), Lines {"1:Not logged in"});
}

TEST_F(CoreCommandsTest, WrongGuessesHoldTheGuessingAddressBackForAWhile)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Send("login=ann:guess"), Lines {"1:Wrong name or password"});
    // The three wrong guesses used up the free failures, so even the right password is held back
    // within the 60 s delay.
    EXPECT_EQ(Send("login=ann:secret:with colon"), Lines {"1:Too many failed logins, try again later"});
    // The owner from elsewhere is not held back.
    session.PeerAddress = "198.51.100.1";
    EXPECT_EQ(Send("login=ann:secret:with colon"), Lines {"0:Welcome"});
    session.PeerAddress = "192.0.2.7";
    // 61 s passes the 60 s delay, so the same address may try again.
    now += std::chrono::seconds(61);
    EXPECT_EQ(Send("login=ann:secret:with colon"), Lines {"0:Welcome"});
}

TEST_F(CoreCommandsTest, ImpossibleNamesAreRefusedBeforeTheyAreKeptOrLogged)
{
    const std::string huge(16000, 'n');
    EXPECT_EQ(Send("login=" + huge + ":pw"), Lines {"1:Wrong name or password"});
    EXPECT_EQ(Send("login=" + std::string(65, 'a') + ":pw"), Lines {"1:Wrong name or password"});
    // Log lines stay under 200 bytes, so neither name is written out whole.
    for (const auto& message : log)
        EXPECT_LT(message.size(), 200u) << message.substr(0, 100);
    // They spent none of the address's tries.
    EXPECT_EQ(Send("login=ann:secret:with colon"), Lines {"0:Welcome"});
}

TEST_F(CoreCommandsTest, NamesAndPasswordsTravelInTheClientsCodePage)
{
    // "йван" with the password "пароль", kept in UTF-8; the client sends and reads Windows-1251.
    store.CreateAccount("\xd0\xb9\xd0\xb2\xd0\xb0\xd0\xbd",
        hasher.Hash("\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c"), 0);
    EXPECT_EQ(Send("login=\xe9\xe2\xe0\xed:\xef\xe0\xf0\xee\xeb\xfc"), Lines {"0:Welcome"});
    EXPECT_EQ(Send("uname"), Lines {"0:\xe9\xe2\xe0\xed"});
}

TEST_F(CoreCommandsTest, MalformedBuildIsIgnoredSilently)
{
    // Empty, non-numeric and overflowing builds are all ignored, leaving ClientBuild unset.
    for (const char* line : {"mybuild=", "mybuild=12x", "mybuild=99999999999999999999999"})
        EXPECT_EQ(Send(line), Lines {}) << line;
    EXPECT_FALSE(session.ClientBuild);
}

TEST_F(CoreCommandsTest, QuitClosesWithoutAReply)
{
    // quit needs no store step, so the first stage already carries the close.
    const auto outcome = dispatcher.Dispatch(session, "quit");
    EXPECT_TRUE(outcome.Lines.empty());
    EXPECT_TRUE(outcome.CloseAfter);
}

TEST_F(CoreCommandsTest, LoginIsCheckedOffTheCallingStep)
{
    // The password check must be deferred work, so the event loop never runs a hash itself.
    // The lookup is a store step, the password check is deferred work, so the event loop runs neither.
    const auto outcome = dispatcher.Dispatch(session, "login=ann:secret:with colon");
    EXPECT_TRUE(outcome.Lines.empty());
    ASSERT_TRUE(outcome.OnStore);
    // The store step looks the account up but replies nothing, handing on deferred work instead.
    const auto looked = outcome.OnStore();
    EXPECT_TRUE(looked.Lines.empty());
    ASSERT_TRUE(looked.Deferred);
    EXPECT_FALSE(session.LoggedIn());
    // Deferred() yields a loop step, and calling that step gives the reply and marks the session
    // logged in only then.
    EXPECT_EQ(looked.Deferred()().Lines, Lines {"0:Welcome"});
    EXPECT_TRUE(session.LoggedIn());
}

} // namespace
} // namespace korvella
