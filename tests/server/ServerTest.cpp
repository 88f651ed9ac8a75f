// The real server over loopback TLS: the protocol lines, bad peers dropped alone, certificates, clean stop.
#include "server/Server.h"

#include "games/common/WireAmount.h"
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
        config.LoginLimits = LoginLimits {.AttemptsPerAddress = 20,
            .FreeFailures = 3,
            .FirstDelay = std::chrono::seconds(300),
            .AccountCeiling = 5};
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

std::unique_ptr<TlsTestClient> From(const std::string& source, std::uint16_t port, const TempDir& dir)
{
    std::string error;
    auto client
        = TlsTestClient::ConnectFrom(source, port, (dir.Path() / "ca.pem").string(), "localhost", &error);
    EXPECT_TRUE(client) << error;
    return client;
}

TEST_F(ServerTest, GuessersAreSlowedWhileTheOwnerStillGetsIn)
{
    // The owner has logged in from home before.
    auto home = From("127.0.0.2", server->Port(), dir);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->Ask("login=ann:pw-ann"), "0:Welcome");

    auto guesser = From("127.0.0.3", server->Port(), dir);
    ASSERT_TRUE(guesser);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(guesser->Ask("login=ann:guess" + std::to_string(i)), "1:Wrong name or password");
    // The guesser now waits, whatever it sends and on whichever connection.
    EXPECT_EQ(guesser->Ask("login=ann:pw-ann"), "1:Too many failed logins, try again later");
    auto again = From("127.0.0.3", server->Port(), dir);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Ask("login=ann:pw-ann"), "1:Too many failed logins, try again later");
    EXPECT_EQ(again->Ask("login=cent:pw-cent"), "0:Welcome");

    // Guessers from more addresses reach the account's ceiling: new addresses wait, home does not.
    auto other = From("127.0.0.4", server->Port(), dir);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Ask("login=ann:guess"), "1:Wrong name or password");
    EXPECT_EQ(other->Ask("login=ann:guess"), "1:Wrong name or password");
    auto stranger = From("127.0.0.5", server->Port(), dir);
    ASSERT_TRUE(stranger);
    EXPECT_EQ(stranger->Ask("login=ann:pw-ann"), "1:Too many failed logins, try again later");
    EXPECT_EQ(home->Ask("login=ann:pw-ann"), "0:Welcome");

    // Six right logins at once from one address all go through.
    std::vector<std::unique_ptr<TlsTestClient>> devices;
    for (int i = 0; i < 6; ++i) {
        devices.push_back(From("127.0.0.6", server->Port(), dir));
        ASSERT_TRUE(devices.back());
        devices.back()->SendLine("login=fine:pw-fine");
    }
    for (auto& device : devices)
        EXPECT_EQ(device->ReadLine(), "0:Welcome");
}

TEST_F(ServerTest, LoginsOfOnesOwnAccountsAreLimitedPerAddress)
{
    // 20 attempts a minute from one address, right or wrong; other addresses are not affected.
    auto client = From("127.0.0.7", server->Port(), dir);
    ASSERT_TRUE(client);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(client->Ask("login=cent:pw-cent"), "0:Welcome");
    EXPECT_EQ(client->Ask("login=cent:pw-cent"), "1:Too many logins, try again later");
    auto neighbour = From("127.0.0.8", server->Port(), dir);
    ASSERT_TRUE(neighbour);
    EXPECT_EQ(neighbour->Ask("login=cent:pw-cent"), "0:Welcome");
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

// Real password costs, one hashing thread and a short queue of checks: a flood must not starve a player.
class LoginFloodTest : public ServerTest
{
protected:
    void Tune(ServerConfig& config) override
    {
        config.DecoyCost = PasswordHasher::StandardCost();
        config.HashThreads = 1;
        config.LoginLimits
            = LoginLimits {.AttemptsPerAddress = 1000, .ChecksPerAddress = 2, .ChecksInAll = 6};
    }
};

TEST_F(LoginFloodTest, AbandonedLoginsFromManyAddressesLeaveRoomForAPlayer)
{
    // 300 logins for names that do not exist, from five addresses, each connection gone at once.
    for (int round = 0; round < 60; ++round) {
        for (int source = 10; source < 15; ++source) {
            auto flooder = From("127.0.0." + std::to_string(source), server->Port(), dir);
            ASSERT_TRUE(flooder);
            flooder->SendLine("login=nobody" + std::to_string(round) + ":x");
            flooder->Abandon();
        }
    }
    // Checks of gone connections are dropped and the queue is short, so the player is answered at once
    // instead of after every abandoned check (which would outlast the test client's time limit). While the
    // last flooders are still being noticed as gone the player may be told to come back, as the client does.
    auto player = From("127.0.0.2", server->Port(), dir);
    ASSERT_TRUE(player);
    std::string reply = player->Ask("login=ann:pw-ann");
    for (int attempt = 0; attempt < 20 && reply == "1:Server busy, try again later"; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        reply = player->Ask("login=ann:pw-ann");
    }
    EXPECT_EQ(reply, "0:Welcome");
    // A flooder that stays gets its answers, or is told to come back, but never holds more than its share.
    auto patient = From("127.0.0.10", server->Port(), dir);
    ASSERT_TRUE(patient);
    const auto answer = patient->Ask("login=nobody:x");
    EXPECT_TRUE(answer == "1:Wrong name or password" || answer == "1:Server busy, try again later") << answer;
}

// Three sessions an address, and a second each for the handshake, the first line and idling.
class ConnectionLimitsTest : public ServerTest
{
protected:
    void Tune(ServerConfig& config) override
    {
        config.MaxSessionsPerAddress = 3;
        config.HandshakeTimeout = std::chrono::seconds(1);
        config.FirstLineTimeout = std::chrono::seconds(1);
        config.IdleTimeout = std::chrono::seconds(2);
    }

    // Sends a byte every 300 ms until the server drops the connection or about twelve seconds pass; true
    // when it was dropped.
    static bool DroppedWhileTrickling(TlsTestClient& client)
    {
        for (int i = 0; i < 40; ++i) {
            if (!client.SendRaw("x"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return false;
    }
};

TEST_F(ConnectionLimitsTest, OneAddressCannotTakeEveryPlace)
{
    std::vector<std::unique_ptr<TlsTestClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(From("127.0.0.20", server->Port(), dir));
        ASSERT_TRUE(held.back());
        EXPECT_EQ(held.back()->Ask("ping"), "pong");
    }
    EXPECT_FALSE(TlsTestClient::ConnectFrom("127.0.0.20", server->Port(), (dir.Path() / "ca.pem").string()));
    auto other = From("127.0.0.21", server->Port(), dir);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Ask("ping"), "pong");
    // A place given up is free again.
    held.back()->Abandon();
    held.pop_back();
    std::unique_ptr<TlsTestClient> again;
    for (int i = 0; i < 20 && !again; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        again = TlsTestClient::ConnectFrom("127.0.0.20", server->Port(), (dir.Path() / "ca.pem").string());
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Ask("ping"), "pong");
}

TEST_F(ConnectionLimitsTest, HalfLinesAndTricklesDoNotHoldAConnection)
{
    // Never a whole line: dropped at the first line's deadline.
    auto half = From("127.0.0.22", server->Port(), dir);
    ASSERT_TRUE(half);
    EXPECT_TRUE(DroppedWhileTrickling(*half));
    // A whole line, then a byte now and then: only whole lines count, so the idle limit still ends it.
    auto trickle = From("127.0.0.23", server->Port(), dir);
    ASSERT_TRUE(trickle);
    EXPECT_EQ(trickle->Ask("ping"), "pong");
    EXPECT_TRUE(DroppedWhileTrickling(*trickle));
    // Whole lines keep a connection for as long as they come.
    auto player = From("127.0.0.24", server->Port(), dir);
    ASSERT_TRUE(player);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(player->Ask("ping"), "pong");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
}

} // namespace
} // namespace korvella
