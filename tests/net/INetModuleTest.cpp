// TInet over loopback TLS against the scripted peer: replies, keep-alive, drops, bad input.
#include "net/LineSplitter.h"
#include "tests/net/InetTestFixture.h"

#include <future>
#include <thread>

namespace korvella::testing
{
namespace
{

using platform::MessageLoop;

// Runs `steps` on a helper thread while the test thread waits in ReadReply.
class Later
{
public:
    // The thread starts in the constructor, so the steps run alongside whatever the test thread
    // does next.
    explicit Later(std::function<void()> steps)
        : thread_(std::move(steps))
    {
    }
    // Joining here makes the block around a Later wait for the helper to finish before the test
    // checks its results.
    ~Later() { thread_.join(); }

private:
    std::thread thread_;
};

// Both "\r\n" and "\n" end a reply. Two replies sent in one write come back one per ReadReply, in
// arrival order, and nothing stays buffered.
TEST_F(InetTest, TwoRepliesThatArriveTogetherAreReadInOrder)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    ASSERT_TRUE(inet_->SendCommand("hit"));
    EXPECT_EQ(server->ReadLine(), "hit");
    ASSERT_TRUE(server->Send("0:first\r\n0:second\n"));
    EXPECT_EQ(inet_->ReadReply(), "0:first");
    EXPECT_EQ(inet_->ReadReply(), "0:second");
    EXPECT_FALSE(inet_->ReplyLost());
    EXPECT_TRUE(inet_->Replies().Empty());
}

// The "pong" line and the empty line arrive first and are skipped. The wait goes on until the real
// reply, about 60 ms after the command.
TEST_F(InetTest, APongDuringTheWaitDoesNotEndIt)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    inet_->SendCommand("bets=1");
    std::string reply;
    {
        const Later peer([&] {
            server->ReadLine();
            std::this_thread::sleep_for(30ms);
            server->Send("pong\n\n");
            std::this_thread::sleep_for(30ms);
            server->Send("0:N=17\n");
        });
        reply = inet_->ReadReply();
    }
    EXPECT_EQ(reply, "0:N=17");
    EXPECT_TRUE(inet_->Replies().Empty());
}

// The "0:CH=1" and "<END>" lines ahead of the reply are discarded instead of being returned.
TEST_F(InetTest, ChannelAndEndLinesBeforeAReplyAreDropped)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    ASSERT_TRUE(server->Send("0:CH=1\n<END>\n0:bj=AS2H\n"));
    EXPECT_EQ(inet_->ReadReply(), "0:bj=AS2H");
    EXPECT_TRUE(inet_->Replies().Empty());
}

TEST_F(InetTest, AccountEmptiesStaleLinesButTheKeepAliveDoesNot)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    ASSERT_TRUE(server->Send("stale one\nstale two\n"));
    // Unread lines are kept in the buffer joined with "\r\n".
    ASSERT_TRUE(PumpUntil([&] { return inet_->Replies().Text() == "stale one\r\nstale two\r\n"; }));

    // Sending the keep-alive text leaves the stale lines in place.
    ASSERT_TRUE(inet_->SendCommand(TInet::PingText));
    EXPECT_EQ(server->ReadLine(), "ping");
    EXPECT_EQ(inet_->Replies().Text(), "stale one\r\nstale two\r\n");

    // Sending "account" clears them, so an old line cannot be taken for the balance reply.
    ASSERT_TRUE(inet_->SendCommand("account"));
    EXPECT_EQ(server->ReadLine(), "account");
    EXPECT_TRUE(inet_->Replies().Empty());
}

TEST_F(InetTest, TheKeepAliveTicksWithoutTouchingTheReplyBuffer)
{
    // The peer answers every "ping" with "pong". The buffer check below therefore shows that pongs
    // from the keep-alive never land in the reply buffer.
    peer_->SetScript(
        [](const std::string& line) { return line == "ping" ? std::string("pong\n") : std::string(); });
    auto server = Connect();
    ASSERT_TRUE(server);
    ASSERT_TRUE(server->Send("unread\n"));
    inet_->SetPingInterval(20);
    PumpFor(150ms);
    int pings = 0;
    while (auto line = server->ReadLine(0ms)) {
        EXPECT_EQ(*line, "ping");
        ++pings;
    }
    // Seven 20 ms intervals fit in 150 ms of pumping; at least 3 pings are required.
    EXPECT_GE(pings, 3);
    EXPECT_EQ(inet_->Replies().Text(), "unread\r\n");

    // An interval of 0 stops the keep-alive. After one drain, a further 60 ms must bring no ping
    // at all.
    inet_->SetPingInterval(0);
    PumpFor(60ms);
    while (server->ReadLine(0ms)) { } // a tick may have been under way
    PumpFor(60ms);
    EXPECT_EQ(server->ReadLine(0ms), std::nullopt);
}

TEST_F(InetTest, GetAccountReadsTheBalanceAfterTheEqualsSign)
{
    std::string answer;
    // The peer reads `answer` when it sees "account", so each case sets the reply that the next
    // GetAccount receives.
    peer_->SetScript([&](const std::string& line) { return line == "account" ? answer : std::string(); });
    Connect();
    struct Case {
        const char* reply;
        Amount expected;
    };
    // Channel lines before "account=1000.00" are skipped. "a lot" is not a number and gives 0. A
    // reply without "=" is parsed whole, so "250.5" gives 2505000.
    const Case cases[] = {
        {"0:account=1234.56\n", 12345600},
        {"0:CH=1\n<END>\naccount=1000.00\n", 10000000},
        {"0:account=a lot\n", 0},
        {"250.5\n", 2505000},
    };
    for (const Case& c : cases) {
        answer = c.reply;
        EXPECT_EQ(inet_->GetAccount(), c.expected) << c.reply;
        EXPECT_FALSE(inet_->ReplyLost());
    }
}

TEST_F(InetTest, NoReconnectionFollowsClose)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    inet_->Close();
    EXPECT_EQ(inet_->State(), InetState::Idle);
    EXPECT_EQ(disconnects_, 1);
    EXPECT_TRUE(server->WaitClosedByClient());
    PumpFor(100ms);
    // An accept count still at 1 after 100 ms shows that Close led to no new connection attempt.
    EXPECT_EQ(peer_->Accepted(), 1);
    EXPECT_EQ(inet_->State(), InetState::Idle);

    // Closing while the connection is lost also stops the pending retries.
    server = Connect();
    ASSERT_TRUE(server);
    inet_->SetReconnectInterval(50);
    server->Vanish();
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Lost; }));
    inet_->Close();
    PumpFor(150ms);
    EXPECT_EQ(inet_->State(), InetState::Idle);
    // A count of 2 means only the second Connect reached the peer, despite the 50 ms retry
    // interval set before the loss.
    EXPECT_EQ(peer_->Accepted(), 2);
}

TEST_F(InetTest, ADroppedConnectionIsRetriedUntilAnAttemptSucceeds)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    const std::uint16_t port = peer_->Port();
    server.reset();
    peer_.reset(); // the server goes away entirely
    // With no listener on the port, every attempt fails, so the state stays Lost and LastError
    // names the failed connect.
    ASSERT_TRUE(PumpUntil([&] { return disconnects_ == 1; }));
    EXPECT_EQ(inet_->State(), InetState::Lost);
    PumpFor(50ms);
    EXPECT_EQ(inet_->State(), InetState::Lost);
    EXPECT_NE(inet_->LastError().find("cannot connect"), std::string::npos) << inet_->LastError();

    // A new peer on the same port lets a pending retry succeed. connects_ reaching 2 shows the
    // client reconnected without another ConnectNow.
    peer_ = std::make_unique<ScriptedTlsPeer>(pki_->Server(), 0, port);
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Connected; })) << inet_->LastError();
    EXPECT_EQ(connects_, 2);
    server = peer_->Accept();
    ASSERT_TRUE(server);
    inet_->SendCommand("again");
    EXPECT_EQ(server->ReadLine(), "again");
}

TEST_F(InetTest, ReadReplyReturnsWhenTheConnectionIsLostDuringTheWait)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    inet_->SetReconnectInterval(0); // keep it lost, so the state can be checked afterwards
    inet_->SendCommand("start=bj");
    std::string reply = "unchanged";
    {
        // The helper reads the command, then 30 ms later drops the connection without a goodbye
        // while ReadReply is still waiting.
        const Later peer([&] {
            server->ReadLine();
            std::this_thread::sleep_for(30ms);
            server->Vanish();
        });
        reply = inet_->ReadReply();
    }
    EXPECT_EQ(reply, "");
    EXPECT_TRUE(inet_->ReplyLost());
    EXPECT_EQ(inet_->State(), InetState::Lost);
    EXPECT_EQ(disconnects_, 1);
}

TEST_F(InetTest, AReplyThatCannotComeIsReportedAtOnce)
{
    // Not connected: nothing is sent, SendCommand still succeeds, and nothing is waited for.
    EXPECT_TRUE(inet_->SendCommand("account"));
    EXPECT_EQ(inet_->ReadReply(), "");
    EXPECT_TRUE(inet_->ReplyLost());
    // GetAccount also returns 0 and sets ReplyLost when its reply cannot come.
    EXPECT_EQ(inet_->GetAccount(), 0);
    EXPECT_TRUE(inet_->ReplyLost());

    // A loop that is shutting down ends the wait too.
    auto server = Connect();
    ASSERT_TRUE(server);
    inet_->SendCommand("exit");
    // Terminating the loop makes the waiting ReadReply give up with an empty reply, even though
    // the connection is up.
    MessageLoop::Instance().Terminate();
    EXPECT_EQ(inet_->ReadReply(), "");
    EXPECT_TRUE(inet_->ReplyLost());
    MessageLoop::Instance().Restart();
}

TEST_F(InetTest, ALineTheLostConnectionLeftIsNeverTheReplyToALaterCommand)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    inet_->SetReconnectInterval(0); // stay lost, with the line still in the buffer
    // The late line reaches the buffer before the connection vanishes, so it is still there when
    // the next command is sent.
    ASSERT_TRUE(server->Send("0:late reply\n"));
    ASSERT_TRUE(PumpUntil([&] { return !inet_->Replies().Empty(); }));
    server->Vanish();
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Lost; }));

    // Nothing goes out, so nothing can answer: the game must hear that, not the old line.
    EXPECT_TRUE(inet_->SendCommand("draw=1"));
    EXPECT_EQ(inet_->ReadReply(), "");
    EXPECT_TRUE(inet_->ReplyLost());
}

TEST_F(InetTest, LinesOfAnEndedConnectionNeverReachTheNextOne)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    ASSERT_TRUE(server->Send("0:late reply\n"));
    ASSERT_TRUE(PumpUntil([&] { return !inet_->Replies().Empty(); }));
    // This is an orderly close. The client reconnects on its own, and by the second connect the
    // buffer is empty, so the old line is never returned.
    server->Close();
    ASSERT_TRUE(PumpUntil([&] { return connects_ == 2; })) << inet_->LastError();
    EXPECT_TRUE(inet_->Replies().Empty());

    auto next = peer_->Accept();
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->Send("0:fresh\n"));
    EXPECT_EQ(inet_->ReadReply(), "0:fresh");
}

TEST_F(InetTest, AFailedSendRunsTheDisconnectHandlingOnce)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    inet_->SetReconnectInterval(0);
    server.reset();
    peer_.reset(); // the server is gone; the reader's notice of it waits for the main thread
    // Each send carries 256 KiB, up to 40 sends or 10 MiB in all. The loop ends at the first send
    // that fails.
    const std::string bulk(256 * 1024, 'b');
    bool sent = true;
    for (int i = 0; i < 40 && sent; ++i) {
        sent = inet_->SendCommand(bulk);
    }
    EXPECT_FALSE(sent);
    // The failed send alone moves the state to Lost and counts one disconnect.
    EXPECT_EQ(inet_->State(), InetState::Lost);
    EXPECT_EQ(disconnects_, 1);
    PumpFor(50ms); // the reader's own end notice belongs to the handled connection
    // The count stays at 1 even after the reader's own end notice is dispatched.
    EXPECT_EQ(disconnects_, 1);
    EXPECT_TRUE(inet_->SendCommand("account")) << "nothing is sent while not connected";
}

TEST_F(InetTest, ALineIsAlwaysSentAsOneLine)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    // Each CR and each LF inside a command becomes one space, so "\r\n" gives two spaces. Colons
    // pass unchanged.
    ASSERT_TRUE(inet_->SendCommand("login=a\r\nuname:b\nc"));
    EXPECT_EQ(server->ReadLine(), "login=a  uname:b c");
    ASSERT_TRUE(inet_->SendCommand("login=na:me:pass"));
    EXPECT_EQ(server->ReadLine(), "login=na:me:pass");
}

TEST_F(InetTest, BadInputFromTheServerEndsTheConnection)
{
    struct Case {
        const char* name;
        std::string bytes;
        enum { Stay, Vanish, Goodbye } then;
    };
    // Over-long input is one character past kMaxLineLength with a line end, or twice the limit
    // with none. The half-line cases show that a line cut off by the end of the connection is
    // dropped, not returned.
    const Case cases[] = {
        {"over-long line", std::string(kMaxLineLength + 1, 'x') + "\n", Case::Stay},
        {"over-long line without an end", std::string(kMaxLineLength * 2, 'x'), Case::Stay},
        {"binary garbage", std::string("\x16\x03\x01\x00\xff\xfe\n", 7), Case::Stay},
        {"half a line, then the server vanishes", "0:half", Case::Vanish},
        {"half a line, then a goodbye", "0:half", Case::Goodbye},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = Connect();
        ASSERT_TRUE(server);
        // Connecting asks for immediate retries; this test looks at the lost connection before any.
        inet_->SetReconnectInterval(0);
        // The counter carries over across cases, so each case checks for exactly one more
        // disconnect than before it.
        const int before = disconnects_;
        inet_->SendCommand("start=vp");
        std::string reply = "unchanged";
        {
            const Later peer([&] {
                server->ReadLine();
                server->Send(c.bytes);
                if (c.then == Case::Vanish) {
                    server->Vanish();
                } else if (c.then == Case::Goodbye) {
                    server->Close();
                }
            });
            reply = inet_->ReadReply();
        }
        EXPECT_EQ(reply, "");
        EXPECT_TRUE(inet_->ReplyLost());
        EXPECT_EQ(disconnects_, before + 1);
        EXPECT_EQ(inet_->State(), InetState::Lost);
        // The client must close its own side after bad input, and the buffer must hold nothing
        // from it.
        EXPECT_TRUE(server->WaitClosedByClient());
        EXPECT_TRUE(inet_->Replies().Empty());
    }
}

TEST_F(InetTest, LongestLineIsAccepted)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    // A line of exactly kMaxLineLength characters before its CRLF comes back whole.
    const std::string longest(kMaxLineLength, 'q');
    ASSERT_TRUE(server->Send(longest + "\r\n"));
    EXPECT_EQ(inet_->ReadReply(), longest);
}

TEST_F(InetTest, ARejectedCertificateIsAFailedAttempt)
{
    // Neither a certificate for another host nor one from an untrusted issuer gets past the
    // handshake.
    for (const KeyPair* identity : {&pki_->WrongHost(), &pki_->Untrusted()}) {
        ScriptedTlsPeer impostor(*identity);
        TInet inet(SettingsFor(impostor.Port()));
        int connected = 0;
        inet.OnConnect = [&] { ++connected; };
        inet.ConnectNow();
        // Waiting for two handshake failures shows the client retried after the first.
        ASSERT_TRUE(PumpUntil([&] { return impostor.HandshakeFailures() >= 2; }));
        // Even after retrying, the state is Idle, OnConnect never ran and the peer accepted
        // nothing.
        EXPECT_EQ(inet.State(), InetState::Idle);
        EXPECT_EQ(connected, 0);
        EXPECT_EQ(impostor.Accepted(), 0);
        EXPECT_NE(inet.LastError().find("certificate rejected"), std::string::npos) << inet.LastError();
        inet.Close();
    }
}

TEST_F(InetTest, FailedAttemptsAreRetriedWithGrowingWaits)
{
    // A server that refuses every attempt: retrying every millisecond would make hundreds of attempts in
    // a second and a half; the waits of a quarter, a half and a whole second allow a handful.
    ScriptedTlsPeer impostor(pki_->Untrusted());
    TInet inet(SettingsFor(impostor.Port()));
    inet.ConnectNow();
    PumpFor(1500ms);
    // Two to six handshake failures fit the growing waits within 1.5 s.
    EXPECT_GE(impostor.HandshakeFailures(), 2);
    EXPECT_LE(impostor.HandshakeFailures(), 6);
    inet.Close();
}

TEST_F(InetTest, DestroyedWhileLinesAreOnTheirWay)
{
    auto server = Connect();
    ASSERT_TRUE(server);
    for (int i = 0; i < 50; ++i) {
        server->Send("0:line " + std::to_string(i) + "\n");
    }
    // The sleep lets the lines reach the client's reader before the object is destroyed.
    std::this_thread::sleep_for(20ms);
    inet_.reset(); // must neither hang nor touch the freed connection
    // Pumping after the reset dispatches any messages still queued.
    PumpFor(20ms);
    EXPECT_TRUE(server->WaitClosedByClient());
}

TEST_F(InetTest, IsOnlineWhenTheServerIsOnThisMachine)
{
    // IsOnline holds both for "localhost" and for the loopback address.
    EXPECT_TRUE(inet_->IsOnline());
    inet_->SetHost("127.0.0.1");
    EXPECT_TRUE(inet_->IsOnline());
}

} // namespace
} // namespace korvella::testing
