// The video poker machine against a game server over loopback TLS: whole hands against our server from
// stacked decks (no win, a win taken, a win doubled twice then taken, a lost double-up), and random
// hands against an independent server written in Python from the game's description. After every hand
// the machine's balance equals the server's, and the server's account equals its ledger.
#include "VpokerCards.h"
#include "VpokerTestKit.h"
#include "games/common/WireAmount.h"
#include "games/machines/vpoker/Vpoker.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "server/Server.h"
#include "server/VpokerCommands.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <csignal>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvella::testing
{
namespace
{

using B = TVpokerButton;

// The quiet host with its server link over a TLS connection.
class TTlsHost : public TNullGameHost
{
public:
    using TNullGameHost::TNullGameHost;

    bool SendCommand(const std::string& command) override
    {
        Sent.push_back(command);
        return Client && Client->SendLine(command);
    }
    // What the reply buffer does: a "0:CH=" line of one character and an "<END>" line are dropped.
    std::string ReadReply() override
    {
        for (;;) {
            auto line = Client ? Client->ReadLine() : std::nullopt;
            if (!line) {
                Lost = true;
                return {};
            }
            if ((line->starts_with("0:CH=") && line->size() == 6) || *line == "<END>")
                continue;
            return *line;
        }
    }
    Amount GetAccount() override
    {
        SendCommand("account");
        const std::string reply = ReadReply();
        const auto equals = reply.find('=');
        const auto amount = ParseAmountText(equals == std::string::npos ? "" : reply.substr(equals + 1));
        EXPECT_TRUE(amount) << reply;
        // The machine's own reckoning, just before the server's figure replaces it.
        EXPECT_EQ(Money, amount.value_or(-1)) << "the machine reckoned otherwise than the server";
        ++Settled;
        return amount.value_or(Money);
    }

    std::unique_ptr<TlsTestClient> Client;
    int Settled = 0;
};

class VpokerOnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CertificateAuthority::CreateLocal(ServerFiles {dir.Path()});
        host.Screen = &screen;
        host.BackgroundSurface = &background;
        host.Pictures = VpokerPictures();
        host.Online = true;
    }

    void TearDown() override
    {
        machine.reset();
        host.Client.reset();
        if (server) {
            server->Stop();
            loop.join();
            const auto account = server->Accounts().FindAccount("ann");
            ASSERT_TRUE(account);
            EXPECT_EQ(server->Accounts().LedgerTotal(account->Id), account->Balance) << "account and ledger";
            server.reset();
        }
        if (python > 0) {
            kill(python, SIGTERM);
            waitpid(python, nullptr, 0);
        }
    }

    void StartOurServer(std::deque<TVpokerDeck> stacked)
    {
        decks = std::move(stacked);
        ServerConfig config;
        config.Files = ServerFiles {dir.Path()};
        config.BindAddress = "127.0.0.1";
        config.Port = 0;
        config.DecoyCost = PasswordHasher::MinimumCost();
        server = std::make_unique<Server>(config);
        services.emplace(VpokerServices {server->Accounts(), {}, [this] {
                                             EXPECT_FALSE(decks.empty()) << "more decks dealt than stacked";
                                             const TVpokerDeck deck
                                                 = decks.empty() ? Stacked("") : decks.front();
                                             if (!decks.empty())
                                                 decks.pop_front();
                                             return deck;
                                         }});
        RegisterVpoker(server->Dispatcher(), *services);
        server->Accounts().CreateAccount(
            "ann", PasswordHasher(PasswordHasher::MinimumCost()).Hash("pw-ann"), WholeUnits(1000));
        port = server->Port();
        loop = std::thread([this] { server->Run(false); });
    }

    // The Python server prints its port once it listens.
    bool StartIndependentServer()
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        python = fork();
        if (python == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const std::string script = KORVELLA_INDEPENDENT_SERVER;
            const std::string cert = ServerFiles {dir.Path()}.Certificate().string();
            const std::string key = ServerFiles {dir.Path()}.Key().string();
            execlp(
                "python3", "python3", script.c_str(), cert.c_str(), key.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        if (line.empty())
            return false;
        port = static_cast<std::uint16_t>(std::stoi(line));
        return true;
    }

    // Logs in and enters the machine with the server's balance on display.
    void Enter()
    {
        std::string error;
        host.Client = TlsTestClient::Connect(port, (dir.Path() / "ca.pem").string(), "localhost", &error);
        ASSERT_TRUE(host.Client) << error;
        ASSERT_EQ(host.Client->Ask("login=ann:pw-ann"), "0:Welcome");
        host.Money = WholeUnits(1000);
        machine = std::make_unique<TVpoker>(host);
        machine->StartVideoPoker();
        ASSERT_TRUE(machine->Entered());
        ASSERT_TRUE(machine->Online());
    }

    void Deal() { Click(*machine, B::Deal); }

    TempDir dir;
    platform::Surface screen {800, 600};
    platform::Surface background {800, 600};
    TTlsHost host;
    std::deque<TVpokerDeck> decks;
    std::optional<VpokerServices> services;
    std::unique_ptr<Server> server;
    std::thread loop;
    std::uint16_t port = 0;
    pid_t python = 0;
    std::unique_ptr<TVpoker> machine;
};

TEST_F(VpokerOnlineTest, HandsAgainstOurServerFromStackedDecks)
{
    StartOurServer({Stacked("21 73 94 K2 A1 51 62 83 T4 J2"), Stacked("71 72 73 K4 A1 22 33"),
        Stacked("J1 J2 43 64 81 92 T3 24"), Stacked("91 22 K3 44 54"), Stacked("Q1 22 33 A4 53"),
        Stacked("A1 A2 43 64 81 92 T3 24"), Stacked("K1 22 33 44 54")});
    Enter();

    // No win: nothing held, five new cards, the stake gone.
    Deal();
    Deal();
    EXPECT_FALSE(machine->WinPending());
    EXPECT_EQ(host.GetAccount(), WholeUnits(1000) - 1000);

    // Three sevens at 0.10, taken.
    Deal();
    Deal();
    ASSERT_EQ(machine->Win(), 3000);
    Deal();
    EXPECT_EQ(host.Money, WholeUnits(1000) + 1000);

    // A pair of jacks doubled twice, then taken: 0.10 -> 0.20 -> 0.40.
    Deal();
    Deal();
    ASSERT_EQ(machine->Win(), 1000);
    Click(*machine, B::Double);
    Click(*machine, B::Card3);
    ASSERT_EQ(machine->Win(), 2000);
    Click(*machine, B::Double);
    Click(*machine, B::Card4);
    ASSERT_EQ(machine->Win(), 4000);
    Deal();
    EXPECT_EQ(host.Money, WholeUnits(1000) + 4000);

    // A pair of aces lost in the double-up.
    Deal();
    Deal();
    Click(*machine, B::Double);
    Click(*machine, B::Card2);
    EXPECT_EQ(machine->Win(), 0);
    EXPECT_EQ(host.GetAccount(), WholeUnits(1000) + 3000);

    machine->LeaveVideoPoker();
    EXPECT_EQ(host.Sent.back(), "exit");
    EXPECT_EQ(host.ReturnedToTitle, 0) << "no hand was cut short";
}

TEST_F(VpokerOnlineTest, RandomHandsAgainstAnIndependentServer)
{
    ASSERT_TRUE(StartIndependentServer());
    Enter();
    std::mt19937 random(719);
    for (int hand = 0; hand < 40 && host.ReturnedToTitle == 0; ++hand) {
        if (random() % 4 == 0)
            Click(*machine, random() % 2 ? B::BetUp : B::BetDown);
        Deal();
        ASSERT_EQ(machine->HandState(), 1) << "hand " << hand;
        for (int n = 1; n <= kVpokerCards; ++n)
            if (random() % 5 == 0)
                Click(*machine, HoldButton(n));
        Deal();
        while (machine->WinPending() && random() % 2 == 0) {
            Click(*machine, B::Double);
            ASSERT_TRUE(machine->DoubleActive());
            Click(*machine, HoldButton(2 + static_cast<int>(random() % 4)));
        }
        if (machine->WinPending())
            Deal(); // take, then the server's figure
        else
            host.GetAccount();
    }
    EXPECT_EQ(host.ReturnedToTitle, 0);
    EXPECT_GE(host.Settled, 40);
}

} // namespace
} // namespace korvella::testing
