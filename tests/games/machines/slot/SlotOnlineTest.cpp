// The slot machine against our game server and against the independent one written in Python from the game's
// description, over loopback TLS: spins played by clicks with random coins and
// lines; after every spin the balance the machine reckoned itself must be the server's to the cent, and the
// ledger must add up to it at the end. Offline the same play keeps its own books.
#include "games/common/Deck.h"
#include "games/common/WireAmount.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "server/Server.h"
#include "server/SqliteAccountStore.h"
#include "tests/games/machines/slot/SlotTestKit.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvella::testing
{
namespace
{

class SlotOnlineTest : public ::testing::Test
{
protected:
    // The test host with a TLS client as its server link.
    class TLoopbackHost final : public TSlotTestHost
    {
    public:
        explicit TLoopbackHost(TlsTestClient& client)
            : client_(client)
        {
        }
        bool SendCommand(const std::string& command) override
        {
            Sent.push_back(command);
            return client_.SendLine(command);
        }
        std::string ReadReply() override
        {
            auto line = client_.ReadLine();
            if (!line) {
                Lost = true;
                return std::string();
            }
            return *line;
        }
        Amount ServerFigure()
        {
            const std::string reply = client_.Ask("account");
            return ParseAmountText(std::string_view(reply).substr(reply.find('=') + 1)).value_or(-1);
        }

    private:
        TlsTestClient& client_;
    };

    void SetUp() override
    {
        CertificateAuthority::CreateLocal(ServerFiles {dir_.Path()});
        ServerConfig config;
        config.Files = ServerFiles {dir_.Path()};
        config.BindAddress = "127.0.0.1";
        config.Port = 0;
        config.DecoyCost = PasswordHasher::MinimumCost();
        server_ = std::make_unique<Server>(config);
        server_->Accounts().CreateAccount(
            "ann", PasswordHasher(PasswordHasher::MinimumCost()).Hash("pw-ann"), WholeUnits(1000));
        loop_ = std::thread([this] { server_->Run(false); });
    }

    void TearDown() override { StopServer(); }

    void StopServer()
    {
        if (!server_)
            return;
        server_->Stop();
        loop_.join();
        server_.reset();
    }

    TempDir dir_;
    std::unique_ptr<Server> server_;
    std::thread loop_;
};

void PlayRandomSpins(TSlot& machine, TSlotTestHost& host, int spins, const std::function<void()>& afterEach)
{
    TSeededRandom random(42);
    for (int spin = 0; spin < spins; ++spin) {
        ClickClear(machine);
        const int lines = 1 + static_cast<int>(random.Below(kMaxLines));
        for (int line = 0; line < lines; ++line)
            ClickAddLine(machine);
        ClickCoin(machine, 1 + static_cast<int>(random.Below(kCoinKinds)));
        const Amount before = host.Money;
        ClickSpin(machine);
        ASSERT_TRUE(machine.Spinning()) << "spin " << spin;
        EXPECT_EQ(host.Money, before - machine.TotalBet());
        RunSpinToEnd(machine, host);
        EXPECT_EQ(host.Money,
            before - machine.TotalBet()
                + WinCoins(machine.LastStops(), lines) * CoinValue(machine.CoinIndex()));
        afterEach();
    }
}

TEST_F(SlotOnlineTest, EverySpinLeavesTheMachineAndTheServerAgreeingToTheCent)
{
    std::string error;
    auto client
        = TlsTestClient::Connect(server_->Port(), (dir_.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(client) << error;
    ASSERT_EQ(client->Ask("login=ann:pw-ann"), "0:Welcome");
    TLoopbackHost host(*client);
    host.Online = true;
    TNullSlotReels reels;
    TSlot machine(
        host, reels, [&host] { return host.Now(); }, 77u);
    std::string caption;
    machine.ShowCaption = [&caption](const std::string& text) { caption = text; };
    machine.StartSlot();
    ASSERT_TRUE(machine.Online());
    PlayRandomSpins(machine, host, 40, [&] {
        EXPECT_EQ(host.ServerFigure(), host.Money);
        EXPECT_EQ(caption, SlotWinCaption(SlotWinLine(machine.Win())));
    });
    machine.LeaveSlot();
    EXPECT_EQ(host.Sent.back(), "stop=slot");
    EXPECT_EQ(client->Ask("ping"), "pong");
    client.reset();
    StopServer();
    SqliteAccountStore store(ServerFiles {dir_.Path()}.Store().string());
    const auto account = store.FindAccount("ann");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->Balance, host.Money);
    EXPECT_EQ(store.LedgerTotal(account->Id), account->Balance);
}

// The independent server prints its port once it listens; it is stopped when the test ends.
class TIndependentServer
{
public:
    explicit TIndependentServer(const ServerFiles& files)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const std::string certificate = files.Certificate().string();
            const std::string key = files.Key().string();
            execlp("python3", "python3", KORVELLA_INDEPENDENT_SERVER, certificate.c_str(), key.c_str(),
                static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        if (!line.empty())
            port_ = static_cast<std::uint16_t>(std::stoi(line));
    }
    ~TIndependentServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    TIndependentServer(const TIndependentServer&) = delete;
    TIndependentServer& operator=(const TIndependentServer&) = delete;
    std::uint16_t Port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

TEST_F(SlotOnlineTest, AgainstTheIndependentServerToo)
{
    TIndependentServer independent(ServerFiles {dir_.Path()});
    ASSERT_NE(independent.Port(), 0);
    std::string error;
    auto client
        = TlsTestClient::Connect(independent.Port(), (dir_.Path() / "ca.pem").string(), "localhost", &error);
    ASSERT_TRUE(client) << error;
    ASSERT_EQ(client->Ask("login=ann:pw-ann"), "0:Welcome");
    TLoopbackHost host(*client);
    host.Online = true;
    TNullSlotReels reels;
    TSlot machine(
        host, reels, [&host] { return host.Now(); }, 79u);
    machine.StartSlot();
    ASSERT_TRUE(machine.Online());
    PlayRandomSpins(machine, host, 40, [&] { EXPECT_EQ(host.ServerFigure(), host.Money); });
    machine.LeaveSlot();
    EXPECT_EQ(client->Ask("ping"), "pong");
}

TEST(SlotOfflineTest, OfflineSpinsKeepTheirOwnBooks)
{
    TSlotTestHost host;
    TNullSlotReels reels;
    TSlot machine(
        host, reels, [&host] { return host.Now(); }, 78u);
    machine.StartSlot();
    PlayRandomSpins(machine, host, 40, [] {});
    EXPECT_TRUE(host.Sent.empty());
}

} // namespace
} // namespace korvella::testing
