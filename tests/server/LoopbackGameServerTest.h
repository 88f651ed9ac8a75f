// A game server of our own on a loopback port, for tests that drive one machine game over TLS: a
// private data folder with its certificates, named accounts opened with "pw-<name>" passwords, and a
// ledger that must add up to every balance once the test is over.
#pragma once

#include "games/common/WireAmount.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "server/Server.h"
#include "server/SqliteAccountStore.h"
#include "tests/server/LoopbackGameServer.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace korvella
{

class LoopbackGameServerTest : public ::testing::Test
{
protected:
    using Accounts = std::vector<std::pair<std::string, std::string>>;

    explicit LoopbackGameServerTest(Accounts accounts)
        : accounts_(std::move(accounts))
    {
    }

    // The game under test joins the server's dispatcher here, before the server runs (games the
    // server registers itself need nothing).
    virtual void RegisterGame(Server& /*server*/) { }

    // The configuration's last word before the server is made, e.g. a log that fails the test.
    virtual void Configure(ServerConfig& /*config*/) { }

    // A server log line naming the game is a fault the test must see.
    static void FailOnLogsAbout(ServerConfig& config, std::string game)
    {
        config.Log = [game = std::move(game)](std::string_view message) {
            if (message.find(game) != std::string_view::npos)
                ADD_FAILURE() << "server reported: " << message;
        };
    }

    void SetUp() override
    {
        CertificateAuthority::CreateLocal(ServerFiles {dir.Path()});
        Launch();
    }

    void TearDown() override
    {
        Halt();
        // Every stake and win went through the ledger: it adds up to the balance.
        SqliteAccountStore store(ServerFiles {dir.Path()}.Store().string());
        for (const auto& [name, opening] : accounts_) {
            const auto account = store.FindAccount(name);
            ASSERT_TRUE(account);
            EXPECT_EQ(store.LedgerTotal(account->Id), account->Balance) << name;
        }
    }

    void Launch()
    {
        ServerConfig config = LoopbackServerConfig(dir.Path());
        Configure(config);
        server = std::make_unique<Server>(config);
        const PasswordHasher hasher(PasswordHasher::MinimumCost());
        for (const auto& [name, opening] : accounts_) {
            if (!server->Accounts().FindAccount(name))
                server->Accounts().CreateAccount(name, hasher.Hash("pw-" + name), *ParseAmountText(opening));
        }
        RegisterGame(*server);
        loop = std::thread([this] { server->Run(false); });
    }

    void Halt()
    {
        if (!server)
            return;
        server->Stop();
        loop.join();
        server.reset();
    }

    // A connection logged in as the named player, not yet at any game.
    std::unique_ptr<TlsTestClient> LoggedIn(const std::string& name)
    {
        std::string error;
        auto client
            = TlsTestClient::Connect(server->Port(), (dir.Path() / "ca.pem").string(), "localhost", &error);
        EXPECT_TRUE(client) << error;
        if (client) {
            EXPECT_EQ(client->Ask("login=" + name + ":pw-" + name), "0:Welcome");
        }
        return client;
    }

    static void ExpectBalance(TlsTestClient& client, const std::string& expected)
    {
        EXPECT_EQ(client.Ask("account"), "0:account=" + expected);
    }

    TempDir dir;
    std::unique_ptr<Server> server;
    std::thread loop;

private:
    Accounts accounts_;
};

} // namespace korvella
