// The load client's TLS connection driven from an epoll set as the bench drives it: the server is verified
// as before (its CA and the name "localhost"), and a step that has to wait is repeated, not lost.
#include "bench/TlsClientConnection.h"

#include "bench/EpollLoop.h"
#include "tests/platform/tls/ScriptedTlsPeer.h"
#include "tests/platform/tls/TestPki.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace korvella
{
namespace
{

using testing::KeyPair;
using testing::ScriptedTlsPeer;
using testing::TestPki;

// Repeats a step until it is done or has failed, waiting in the epoll set for exactly what it asks;
// counts the waits for a writable socket. Gives up (Failed) after five seconds.
TlsProgress Repeat(
    EpollLoop& loop, int socket, const std::function<TlsProgress()>& step, int* writeWaits = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (auto progress = step(); std::chrono::steady_clock::now() < deadline; progress = step()) {
        if (progress == TlsProgress::Done || progress == TlsProgress::Failed)
            return progress;
        if (writeWaits)
            *writeWaits += progress == TlsProgress::WantWrite;
        loop.Rewatch(socket, progress == TlsProgress::WantRead ? EPOLLIN : EPOLLOUT, 0);
        loop.Wait(std::chrono::milliseconds(100));
    }
    return TlsProgress::Failed;
}

class TlsClientConnectionTest : public ::testing::Test
{
protected:
    // Connects to the peer and goes through the handshake.
    TlsProgress Open(TlsClientConnection& connection, const ScriptedTlsPeer& peer)
    {
        EXPECT_TRUE(loop.Watch(connection.Socket(), 0, 0));
        bool opened = false;
        return Repeat(loop, connection.Socket(), [&] {
            return std::exchange(opened, true) ? connection.Handshake() : connection.Open(peer.Port());
        });
    }

    TestPki pki;
    TlsClientContext context {pki.CaFile()};
    EpollLoop loop;
};

TEST_F(TlsClientConnectionTest, OnlyATrustedServerNamedLocalhostIsTalkedTo)
{
    const struct {
        const char* what;
        const KeyPair& identity;
        bool trusted;
    } cases[] = {
        {"trusted localhost", pki.Server(), true},
        {"another host's certificate", pki.WrongHost(), false},
        {"a root nobody trusts", pki.Untrusted(), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ScriptedTlsPeer peer(test.identity);
        peer.SetScript([](const std::string& line) { return "0:" + line + "\n"; });
        TlsClientConnection connection(context, "localhost");
        ASSERT_EQ(Open(connection, peer), test.trusted ? TlsProgress::Done : TlsProgress::Failed);
        if (!test.trusted)
            continue;
        ASSERT_EQ(Repeat(loop, connection.Socket(), [&] { return connection.Write("ping\r\n"); }),
            TlsProgress::Done);
        std::string input;
        while (input.find('\n') == std::string::npos) {
            loop.Rewatch(connection.Socket(), EPOLLIN, 0);
            ASSERT_FALSE(loop.Wait(std::chrono::seconds(5)).empty()) << "no reply";
            ASSERT_NE(connection.Read(input), TlsProgress::Failed);
        }
        EXPECT_EQ(input, "0:ping\n");
    }
}

// The bench's exchanges are small, so a full send buffer is rare there; here a tiny one makes every large
// write wait, and the text must still arrive whole and once.
TEST_F(TlsClientConnectionTest, AWriteThatMustWaitForTheSocketArrivesWhole)
{
    ScriptedTlsPeer peer(pki.Server());
    TlsClientConnection connection(context, "localhost");
    const int small = 4096;
    ASSERT_EQ(::setsockopt(connection.Socket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    ASSERT_EQ(Open(connection, peer), TlsProgress::Done);
    const auto server = peer.Accept();
    ASSERT_TRUE(server);

    std::string text;
    for (int i = 0; text.size() < 200'000; ++i)
        text += std::to_string(i) + ",";
    text += "\n";
    int writeWaits = 0;
    ASSERT_EQ(Repeat(
                  loop, connection.Socket(), [&] { return connection.Write(text); }, &writeWaits),
        TlsProgress::Done);
    EXPECT_GT(writeWaits, 0) << "the send buffer never filled: the waiting path went untested";
    EXPECT_EQ(server->ReadLine(), text.substr(0, text.size() - 1));
}

} // namespace
} // namespace korvella
