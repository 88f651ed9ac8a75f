// The TLS socket against the scripted loopback server: verification, time-outs, endings.
#include "platform/tls/TlsClientSocket.h"

#include "platform/tls/NetworkStatus.h"
#include "tests/platform/tls/ScriptedTlsPeer.h"
#include "tests/platform/tls/TestPki.h"

#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

namespace korvella::platform
{
namespace
{

using testing::KeyPair;
using testing::ScriptedTlsPeer;
using testing::TestPki;

// One TestPki is shared by all tests in the suite, so keys are generated once. The raw pointer is
// created in SetUpTestSuite and deleted and reset to null in TearDownTestSuite.
class TlsClientSocketTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { pki_ = new TestPki(); }
    static void TearDownTestSuite()
    {
        delete pki_;
        pki_ = nullptr;
    }

    static TlsClientConfig ConfigFor(const ScriptedTlsPeer& peer, std::string host = "localhost")
    {
        // The config points at the peer's port, uses a time-out of 5000 and trusts the shared
        // root. Tests change single fields, such as CaBundle, to vary one thing at a time.
        return TlsClientConfig {std::move(host), peer.Port(), 5000, pki_->CaFile()};
    }

    static TestPki* pki_;
};

TestPki* TlsClientSocketTest::pki_ = nullptr;

TEST_F(TlsClientSocketTest, ExchangesBytesWithATrustedServer)
{
    ScriptedTlsPeer peer(pki_->Server());
    peer.SetScript([](const std::string& line) { return "echo " + line + "\n"; });
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        auto result = TlsClientSocket::Connect(ConfigFor(peer, host));
        ASSERT_TRUE(result.Socket) << result.Error;
        EXPECT_EQ(result.Socket->ProtocolVersion(), "TLSv1.3");
        ASSERT_TRUE(result.Socket->Write("hello\r\n", 1000));
        std::string received;
        // Read appends to received and may deliver only part of the reply, so the loop repeats
        // until the echoed line's newline arrives.
        while (received.find('\n') == std::string::npos) {
            ASSERT_EQ(result.Socket->Read(received), TlsReadStatus::Data);
        }
        EXPECT_EQ(received, "echo hello\n");
    }
}

TEST_F(TlsClientSocketTest, NegotiatesTheHighestVersionTheServerOffers)
{
    // The peer is given TLS1_2_VERSION, and the client is expected to settle on TLSv1.2 instead of
    // failing.
    ScriptedTlsPeer peer(pki_->Server(), TLS1_2_VERSION);
    auto result = TlsClientSocket::Connect(ConfigFor(peer));
    ASSERT_TRUE(result.Socket) << result.Error;
    EXPECT_EQ(result.Socket->ProtocolVersion(), "TLSv1.2");
}

TEST_F(TlsClientSocketTest, RejectsServersThatFailVerification)
{
    struct Case {
        const char* name;
        const KeyPair& identity;
        std::string caBundle;
        const char* errorPart;
    };
    // The first three cases fail at the certificate check. The empty bundle leaves only the
    // default trust store, which lacks the test root. The last case fails before the handshake,
    // and its error must name the missing file.
    const Case cases[] = {
        {"certificate for another host", pki_->WrongHost(), pki_->CaFile(), "certificate rejected"},
        {"certificate from an untrusted root", pki_->Untrusted(), pki_->CaFile(), "certificate rejected"},
        {"server's own root missing from the system store", pki_->Server(), "", "certificate rejected"},
        {"unreadable CA bundle", pki_->Server(), pki_->Folder() + "/missing.pem", "missing.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTlsPeer peer(c.identity);
        TlsClientConfig config = ConfigFor(peer);
        config.CaBundle = c.caBundle;
        const auto result = TlsClientSocket::Connect(config);
        EXPECT_FALSE(result.Socket);
        EXPECT_NE(result.Error.find(c.errorPart), std::string::npos) << result.Error;
    }
}

TEST_F(TlsClientSocketTest, FailsPromptlyWhenNothingAnswers)
{
    // A listener that accepts TCP but never speaks TLS: the handshake must give up at the time-out.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    FileDescriptor listener(silent);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address was zeroed, so its port is 0 and the kernel picks a free one; getsockname then
    // reads which port was chosen.
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Because of the listen backlog, the kernel completes the TCP handshake even though accept is
    // never called. The client therefore connects and then waits for a TLS reply that never comes.
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::uint16_t port = ntohs(address.sin_port);

    const auto timedOut = TlsClientSocket::Connect({"localhost", port, 200, pki_->CaFile()});
    EXPECT_FALSE(timedOut.Socket);
    EXPECT_NE(timedOut.Error.find("timed out"), std::string::npos) << timedOut.Error;

    listener.Reset(); // nobody listens on the port any more
    // After the listener is closed, a connect to the same port is refused at TCP level. That must
    // be reported as a connect error, not as a time-out.
    const auto refused = TlsClientSocket::Connect({"localhost", port, 1000, pki_->CaFile()});
    EXPECT_FALSE(refused.Socket);
    EXPECT_NE(refused.Error.find("cannot connect"), std::string::npos) << refused.Error;
}

TEST_F(TlsClientSocketTest, ReadReportsTheEndOfTheConnection)
{
    ScriptedTlsPeer peer(pki_->Server());
    // With true the server ends with a TLS close, and with false the connection is dropped without
    // one. In both cases the partial line must still reach the reader.
    for (const bool goodbye : {true, false}) {
        SCOPED_TRACE(goodbye ? "TLS goodbye" : "peer vanished");
        auto result = TlsClientSocket::Connect(ConfigFor(peer));
        ASSERT_TRUE(result.Socket) << result.Error;
        auto server = peer.Accept();
        ASSERT_TRUE(server);
        ASSERT_TRUE(server->Send("half a li"));
        goodbye ? server->Close() : server->Vanish();
        std::string received;
        TlsReadStatus status = TlsReadStatus::Data;
        while (status == TlsReadStatus::Data) {
            status = result.Socket->Read(received);
        }
        EXPECT_EQ(received, "half a li");
        // Both statuses are accepted, because a peer that vanishes without a close notification
        // may show up as a failure rather than a clean end.
        EXPECT_TRUE(status == TlsReadStatus::Closed || status == TlsReadStatus::Failed);
        // One write can still land in socket buffers after the peer is gone. A 1 << 20 =
        // 1048576-byte write followed by another is expected to fail somewhere.
        EXPECT_FALSE(
            result.Socket->Write(std::string(1 << 20, 'x'), 1000) && result.Socket->Write("x", 1000));
    }
}

TEST_F(TlsClientSocketTest, InterruptWakesAWaitingReader)
{
    ScriptedTlsPeer peer(pki_->Server());
    auto result = TlsClientSocket::Connect(ConfigFor(peer));
    ASSERT_TRUE(result.Socket) << result.Error;
    auto reading = std::async(std::launch::async, [&] {
        std::string ignored;
        return result.Socket->Read(ignored);
    });
    // No data is ever sent, so the reader must still be blocked after 50 ms. Interrupt must then
    // wake it within 5 s with the Interrupted status.
    EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    result.Socket->Interrupt();
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(reading.get(), TlsReadStatus::Interrupted);
}

TEST(NetworkStatus, LoopbackNamesResolveToLoopback)
{
    EXPECT_TRUE(ResolvesToLoopback("localhost"));
    EXPECT_TRUE(ResolvesToLoopback("127.0.0.1"));
    EXPECT_TRUE(ResolvesToLoopback("::1"));
    EXPECT_FALSE(ResolvesToLoopback("192.0.2.1"));
    EXPECT_FALSE(ResolvesToLoopback(""));
    EXPECT_FALSE(ResolvesToLoopback("no-such-host.invalid"));
}

} // namespace
} // namespace korvella::platform
