// TInet against the real game server program over loopback TLS.
#include "tests/net/InetTestFixture.h"
#include "tests/net/ServerProgram.h"

namespace korvella::testing
{
namespace
{

// Before each test the server program gets a "demo" account holding 1000.00 and is started. The
// client connects with a 10 s connect timeout. SetUp waits up to 20 s for Connected, reporting
// LastError if it never comes.
class InetServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.AddAccount("demo", "demo1234", "1000.00"));
        ASSERT_TRUE(server_.Start()) << server_.Output();
        InetSettings settings;
        settings.Host = "localhost";
        settings.Port = server_.Port();
        settings.CaBundle = server_.CaFile();
        settings.ConnectTimeout = 10000;
        inet_ = std::make_unique<TInet>(settings);
        inet_->OnDisconnect = [this] { ++disconnects_; };
        inet_->ConnectNow();
        ASSERT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Connected; }, 20s))
            << inet_->LastError();
    }

    // One command and its reply, as the login page runs them.
    std::string Ask(const std::string& command)
    {
        EXPECT_TRUE(inet_->SendCommand(command));
        return inet_->ReadReply();
    }

    ServerProgram server_ {KORVELLA_SERVER_PROGRAM};
    std::unique_ptr<TInet> inet_;
    int disconnects_ = 0;
};

TEST_F(InetServerTest, TheLoginExchangeSucceedsAndReadsTheBalance)
{
    // Ask is not used here, since its ReadReply would wait for a reply that never comes.
    ASSERT_TRUE(inet_->SendCommand("mybuild=1003")); // never answered
    EXPECT_TRUE(Ask("login=demo:demo1234").starts_with("0:"));
    EXPECT_EQ(Ask("uname"), "0:demo");
    EXPECT_EQ(Ask("lastbuild"), "0:1003");
    // WholeUnits(1000) matches the 1000.00 given to the account in SetUp.
    EXPECT_EQ(inet_->GetAccount(), WholeUnits(1000));
    // The keep-alive's "pong" never takes the place of the next reply.
    ASSERT_TRUE(inet_->SendCommand(TInet::PingText));
    EXPECT_EQ(Ask("account"), "0:account=1000.00");
    EXPECT_FALSE(inet_->ReplyLost());
}

// A wrong password gets a non-empty reply without the "0:" prefix, and "uname" then fails too.
// Neither reply counts as lost.
TEST_F(InetServerTest, ARefusedLoginIsNotAccepted)
{
    inet_->SendCommand("mybuild=1003");
    const std::string refused = Ask("login=demo:wrong");
    EXPECT_FALSE(refused.empty());
    EXPECT_FALSE(refused.starts_with("0:")) << refused;
    EXPECT_FALSE(Ask("uname").starts_with("0:"));
    EXPECT_FALSE(inet_->ReplyLost());
}

TEST_F(InetServerTest, AServerThatStopsEndsTheWaitAndIsReconnectedTo)
{
    EXPECT_TRUE(Ask("login=demo:demo1234").starts_with("0:"));
    ASSERT_TRUE(server_.Stop());
    ASSERT_TRUE(PumpUntil([&] { return disconnects_ == 1; }, 10s));
    EXPECT_EQ(inet_->State(), InetState::Lost);
    // Once the connection is lost, Ask returns an empty reply without waiting, and ReplyLost
    // reports it.
    EXPECT_EQ(Ask("account"), "");
    EXPECT_TRUE(inet_->ReplyLost());

    ASSERT_TRUE(server_.Start()) << server_.Output();
    // The restarted program's port is read again and passed to the client before waiting for the
    // reconnection.
    inet_->SetPort(server_.Port());
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Connected; }, 20s)) << inet_->LastError();
    // A new connection is a new session: the old login does not carry over.
    EXPECT_FALSE(Ask("uname").starts_with("0:"));
    EXPECT_TRUE(Ask("login=demo:demo1234").starts_with("0:"));
    EXPECT_EQ(inet_->GetAccount(), WholeUnits(1000));
}

} // namespace
} // namespace korvella::testing
