// The real server over loopback TLS: the protocol lines, bad peers dropped alone, certificates, clean stop.
#include "server/Server.h"

#include "server/AmountText.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace korvella
{
namespace
{

class ServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ServerFiles files {dir.Path()};
        CertificateAuthority::CreateLocal(files);
        ServerConfig config;
        config.Files = files;
        config.BindAddress = "127.0.0.1";
        config.Port = 0;
        config.DecoyCost = PasswordHasher::MinimumCost();
        config.LoginLimits = LoginLimits {5, 20, std::chrono::seconds(300), 65536};
        Tune(config);
        server = std::make_unique<Server>(config);
        const PasswordHasher hasher(PasswordHasher::MinimumCost());
        for (const auto& [name, balance] : accounts)
            server->Accounts().CreateAccount(name, hasher.Hash("pw-" + name), *ParseAmountText(balance));
        loop = std::thread([this] { server->Run(false); });
    }

    virtual void Tune(ServerConfig&) { }

    void TearDown() override
    {
        server->Stop();
        loop.join();
    }

    std::unique_ptr<TlsTestClient> Connect()
    {
        std::string error;
        auto client
            = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
        EXPECT_TRUE(client) << error;
        return client;
    }

    std::unique_ptr<TlsTestClient> LoggedIn(const std::string& name)
    {
        auto client = Connect();
        if (client) {
            client->SendLine("mybuild=1003");
            EXPECT_EQ(client->Ask("login=" + name + ":pw-" + name), "0:Welcome");
        }
        return client;
    }

    const std::vector<std::pair<std::string, std::string>> accounts {
        {"ann", "1000.00"}, {"cent", "0.01"}, {"fine", "12.3456"}, {"big", "92233720368547.75"}};
    TempDir dir;
    std::unique_ptr<Server> server;
    std::thread loop;
};

TEST_F(ServerTest, LoginExchangeAndBalancesExactToTheCent)
{
    for (const auto& [name, balance] : accounts) {
        SCOPED_TRACE(name);
        auto client = Connect();
        ASSERT_TRUE(client);
        ASSERT_TRUE(client->SendLine("mybuild=1003"));
        EXPECT_EQ(client->Ask("login=" + name + ":pw-" + name), "0:Welcome");
        EXPECT_EQ(client->Ask("uname"), "0:" + name);
        EXPECT_EQ(client->Ask("lastbuild"), "0:1003");
        EXPECT_EQ(client->Ask("account"), "0:account=" + balance);
    }
}

TEST_F(ServerTest, AnswersEveryLineInOrderEvenWhenSentTogether)
{
    auto client = Connect();
    ASSERT_TRUE(client);
    // A login waits on a worker thread; the lines behind it must still come back after its answer.
    ASSERT_TRUE(client->SendRaw("ping\r\naccount\r\nlogin=ann:nope\r\nlogin=ann:pw-ann\r\nping\nnonsense\r\n"
                                "account\r\n\r\nuname\r\n"));
    for (const char* expected : {"pong", "1:Not logged in", "1:Wrong name or password", "0:Welcome", "pong",
             "1:Unknown command", "0:account=1000.00", "0:ann"}) {
        EXPECT_EQ(client->ReadLine(), expected);
    }
}

TEST_F(ServerTest, RefusedLoginLeavesTheConnectionUsable)
{
    auto client = Connect();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("login=ann:wrong"), "1:Wrong name or password");
    EXPECT_EQ(client->Ask("login=ghost:pw-ann"), "1:Wrong name or password");
    EXPECT_EQ(client->Ask("uname"), "1:Not logged in");
    EXPECT_EQ(client->Ask("login=ann:pw-ann"), "0:Welcome");
}

TEST_F(ServerTest, RateLimitsFailedLoginsPerAccountAndPerAddress)
{
    auto client = Connect();
    ASSERT_TRUE(client);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(client->Ask("login=ann:guess" + std::to_string(i)), "1:Wrong name or password");
    EXPECT_EQ(client->Ask("login=ann:pw-ann"), "1:Too many failed logins, try again later");
    // A fresh connection from the same place gets no fresh tries.
    auto second = Connect();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Ask("login=ann:pw-ann"), "1:Too many failed logins, try again later");
    EXPECT_EQ(second->Ask("login=cent:pw-cent"), "0:Welcome");
    // Spread over many names, the address runs out too (5 already spent above, 20 allowed).
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(second->Ask("login=user" + std::to_string(i) + ":x"), "1:Wrong name or password");
    EXPECT_EQ(second->Ask("login=fine:pw-fine"), "1:Too many failed logins, try again later");
}

TEST_F(ServerTest, BadInputDropsOnlyThatConnection)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"over-long line", std::string(LineFramer::kMaxLineLength + 1, 'a') + "\r\n"},
        {"over-long line without end", std::string(LineFramer::kMaxLineLength + 100, 'b')},
        {"binary garbage", std::string("\x00\x01\x02\xff\xfe\r\n", 7)},
        {"lone CR", "ping\rping\r\n"},
    };
    auto bystander = LoggedIn("ann");
    ASSERT_TRUE(bystander);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = Connect();
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->Ask("ping"), "pong");
        bad->SendRaw(c.bytes);
        EXPECT_TRUE(bad->WaitForClose());
        EXPECT_EQ(bystander->Ask("account"), "0:account=1000.00");
    }
    // The longest allowed line is still a line: it gets its one answer.
    auto edge = Connect();
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->Ask(std::string(LineFramer::kMaxLineLength, 'c')), "1:Unknown command");
}

TEST_F(ServerTest, PeersThatVanishOrNeverSpeakTlsDoNotHurtOthers)
{
    auto bystander = LoggedIn("fine");
    ASSERT_TRUE(bystander);
    {
        auto half = Connect();
        ASSERT_TRUE(half);
        half->SendRaw("acco");
        half->Abandon();
    }
    {
        // Plain text where a TLS handshake should be.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(server->Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const char text[] = "ping\r\n";
        EXPECT_EQ(::write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
        char reply[64];
        timeval limit {10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        // The server answers with a TLS alert or nothing, then closes; it never answers "pong".
        ssize_t got = 0;
        std::string all;
        while ((got = ::read(fd, reply, sizeof reply)) > 0)
            all.append(reply, static_cast<std::size_t>(got));
        EXPECT_EQ(got, 0);
        EXPECT_EQ(all.find("pong"), std::string::npos);
        ::close(fd);
    }
    EXPECT_EQ(bystander->Ask("account"), "0:account=12.3456");
}

TEST_F(ServerTest, CertificateIsCheckedByHostNameAndAuthority)
{
    std::string error;
    EXPECT_TRUE(TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "127.0.0.1", &error))
        << error;
    EXPECT_FALSE(
        TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "korvella.example"));
    TempDir otherDir;
    CertificateAuthority::CreateLocal(ServerFiles {otherDir.Path()});
    EXPECT_FALSE(TlsTestClient::Connect(server->Port(), (otherDir.Path() / "ca.pem").string(), "localhost"));
    // Failed handshakes leave the server serving.
    auto client = Connect();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Ask("ping"), "pong");
}

TEST_F(ServerTest, QuitEndsTheConnectionAfterEarlierAnswers)
{
    auto client = Connect();
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->SendRaw("ping\r\nquit\r\nping\r\n"));
    EXPECT_EQ(client->ReadLine(), "pong");
    EXPECT_TRUE(client->WaitForClose());
}

TEST_F(ServerTest, StopClosesOpenConnectionsAndReturns)
{
    auto idle = LoggedIn("ann");
    auto busy = Connect();
    ASSERT_TRUE(idle && busy);
    busy->SendRaw("acc");
    server->Stop();
    EXPECT_TRUE(idle->WaitForClose());
    EXPECT_TRUE(busy->WaitForClose());
    loop.join();
    loop = std::thread([] {});
}

// A server with short time limits and room for only two connections.
class ServerLimitsTest : public ServerTest
{
protected:
    void Tune(ServerConfig& config) override
    {
        config.HandshakeTimeout = std::chrono::seconds(1);
        config.IdleTimeout = std::chrono::seconds(1);
        config.MaxSessions = 2;
    }
};

TEST_F(ServerLimitsTest, SilentPeersAreClosedAndExtraConnectionsRefused)
{
    auto first = Connect();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Ask("ping"), "pong");
    // A TCP connection that never starts its handshake holds the second place until its time runs out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    timeval limit {10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string()));
    char byte = 0;
    EXPECT_EQ(::read(fd, &byte, 1), 0) << "the silent connection was not closed";
    ::close(fd);
    // The idle first connection is gone too, and the places are free again.
    EXPECT_TRUE(first->WaitForClose());
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    auto later = Connect();
    ASSERT_TRUE(later);
    EXPECT_EQ(later->Ask("ping"), "pong");
}

} // namespace
} // namespace korvella
