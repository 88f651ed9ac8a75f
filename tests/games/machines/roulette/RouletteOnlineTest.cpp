// The roulette table against real servers over loopback TLS: our game server in the same process, and the
// independent one written in Python from the game's description. Spins are played by clicks with random
// bets; after every spin the winnings are collected and the balance the table reckoned itself must be the
// server's, to the cent, and the ledger must add up to it. Offline the same play keeps its own books.
#include "games/common/WireAmount.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "server/Server.h"
#include "tests/games/machines/roulette/RouletteTestKit.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvella
{
namespace
{

using testing::TRouletteTableTest;

std::optional<Amount> AccountFigure(const std::string& reply)
{
    const auto equals = reply.find('=');
    return ParseAmountText(
        equals == std::string::npos ? std::string_view() : std::string_view(reply).substr(equals + 1));
}

class RouletteOnlineTest : public TRouletteTableTest
{
protected:
    // The test host with the test's TLS client as its server link.
    class TLoopbackHost final : public testing::TRouletteTestHost
    {
    public:
        explicit TLoopbackHost(RouletteOnlineTest& test)
            : test_(test)
        {
        }
        bool SendCommand(const std::string& command) override
        {
            Sent.push_back(command);
            return test_.client_->SendLine(command);
        }
        // What the reply buffer does: a "0:CH=" line of one character and an "<END>" line are dropped.
        std::string ReadReply() override
        {
            for (;;) {
                auto line = test_.client_->ReadLine();
                if (!line) {
                    Lost = true;
                    return std::string();
                }
                if ((line->starts_with("0:CH=") && line->size() == 6) || *line == "<END>")
                    continue;
                return *line;
            }
        }
        Amount GetAccount() override { return AccountFigure(test_.client_->Ask("account")).value_or(0); }

    private:
        RouletteOnlineTest& test_;
    };

    void SetUp() override { CertificateAuthority::CreateLocal(ServerFiles {dir_.Path()}); }

    void TearDown() override
    {
        if (server_) {
            server_->Stop();
            loop_.join();
            server_.reset();
        }
        if (python_ > 0) {
            kill(python_, SIGTERM);
            waitpid(python_, nullptr, 0);
        }
    }

    void StartOurServer()
    {
        ServerConfig config;
        config.Files = ServerFiles {dir_.Path()};
        config.BindAddress = "127.0.0.1";
        config.Port = 0;
        config.DecoyCost = PasswordHasher::MinimumCost();
        server_ = std::make_unique<Server>(config);
        server_->Accounts().CreateAccount(
            "ann", PasswordHasher(PasswordHasher::MinimumCost()).Hash("pw-ann"), WholeUnits(1000));
        port_ = server_->Port();
        loop_ = std::thread([this] { server_->Run(false); });
    }

    // The Python server prints its port once it listens.
    bool StartIndependentServer()
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        python_ = fork();
        if (python_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const std::string script = KORVELLA_INDEPENDENT_SERVER;
            const std::string cert = ServerFiles {dir_.Path()}.Certificate().string();
            const std::string key = ServerFiles {dir_.Path()}.Key().string();
            const std::string drawn = DrawnFile().string();
            execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), drawn.c_str(),
                static_cast<char*>(nullptr));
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
        port_ = static_cast<std::uint16_t>(std::stoi(line));
        return true;
    }

    std::filesystem::path DrawnFile() const { return dir_.Path() / "drawn.txt"; }

    // Logs in and puts the loopback host in the table's place.
    bool Connect()
    {
        std::string error;
        client_ = TlsTestClient::Connect(port_, (dir_.Path() / "ca.pem").string(), "localhost", &error);
        EXPECT_TRUE(client_) << error;
        if (!client_)
            return false;
        EXPECT_EQ(client_->Ask("login=ann:pw-ann"), "0:Welcome");
        loopback_ = std::make_unique<TLoopbackHost>(*this);
        loopback_->Screen = &screen;
        loopback_->BackgroundSurface = &tableBackground;
        loopback_->Online = true;
        loopback_->Money = WholeUnits(1000);
        game_ = std::make_unique<TRoulette>(*loopback_, wheel);
        loopback_->Table = game_.get();
        wheel.Table = game_.get();
        return true;
    }

    // Random bets by clicks: a few spots, each with a few chips of random values, within the limit.
    void PlaceRandomBets(TRoulette& game, std::mt19937& random)
    {
        const std::array<int, 4> values {1, 1, 5, 10};
        const int spots = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < spots; ++i) {
            const int spot = 1 + static_cast<int>(random() % kBetSpotCount);
            const int value = values[random() % values.size()];
            SelectChipOn(game, value);
            const TScreenPoint at = TRoulette::SpotScreenPoint(spot);
            const int clicks = 1 + static_cast<int>(random() % 3);
            for (int c = 0; c < clicks; ++c) {
                game.RouletteMouseMove(at.X, at.Y);
                game.RouletteClick(platform::MouseButton::Left, at.X, at.Y);
            }
        }
    }

    static void SelectChipOn(TRoulette& game, int value)
    {
        for (int index = 1; index <= kChipKinds; ++index)
            if (ChipValue(index) == value) {
                const TScreenPoint place = kChipSelectorPlaces[static_cast<std::size_t>(kChipKinds - index)];
                game.RouletteClick(platform::MouseButton::Left, place.X, place.Y);
            }
    }

    static void Spin(TRoulette& game)
    {
        const int x = kButtonPanelOrigin.X + kButtonReferencePoints[1].X;
        const int y = kButtonPanelOrigin.Y + kButtonReferencePoints[1].Y;
        game.RouletteMouseMove(x, y);
        game.RouletteClick(platform::MouseButton::Left, x, y);
    }

    // Plays spins; after each the table's winnings are collected and its balance must be the server's.
    void PlaySpins(int count)
    {
        std::mt19937 random(2016);
        TRoulette& game = *game_;
        game.StartRoulette();
        ASSERT_TRUE(game.Online());
        // Play stops early only when the money runs low.
        for (int spin = 0; spin < count && loopback_->Money >= WholeUnits(100); ++spin) {
            PlaceRandomBets(game, random);
            ASSERT_GT(game.Board().Total(), 0);
            Spin(game);
            ASSERT_EQ(loopback_->ReturnedToTitle, 0) << "the table was left at spin " << spin;
            ASSERT_EQ(wheel.Spins.size(), static_cast<std::size_t>(spin + 1));
            // Choosing a chip collects the winnings; the table is then empty and its balance complete.
            SelectChipOn(game, 1);
            EXPECT_EQ(game.Board().Total(), 0);
            const auto server = AccountFigure(client_->Ask("account"));
            ASSERT_TRUE(server);
            ASSERT_EQ(loopback_->Money, *server) << "after spin " << spin << " on " << wheel.Spins.back();
        }
        EXPECT_GE(wheel.Spins.size(), static_cast<std::size_t>(count / 2));
        game.LeaveRoulette();
        EXPECT_EQ(loopback_->Sent.back(), "exit");
    }

    TempDir dir_;
    std::unique_ptr<Server> server_;
    std::thread loop_;
    pid_t python_ = 0;
    std::uint16_t port_ = 0;
    std::unique_ptr<TlsTestClient> client_;
    std::unique_ptr<TLoopbackHost> loopback_;
    std::unique_ptr<TRoulette> game_;
};

TEST_F(RouletteOnlineTest, TableAndOurServerAgreeOnEverySpin)
{
    StartOurServer();
    ASSERT_TRUE(Connect());
    PlaySpins(60);
    // Every stake and win went through the ledger.
    const auto account = server_->Accounts().FindAccount("ann");
    ASSERT_TRUE(account);
    EXPECT_EQ(server_->Accounts().LedgerTotal(account->Id), account->Balance);
    EXPECT_EQ(account->Balance, loopback_->Money);
}

TEST_F(RouletteOnlineTest, TableAndTheIndependentServerAgreeOnEverySpin)
{
    ASSERT_TRUE(StartIndependentServer());
    ASSERT_TRUE(Connect());
    PlaySpins(60);
    // The wheel landed on exactly the numbers the server drew.
    std::ifstream in(DrawnFile());
    std::vector<int> drawn;
    for (int n = 0; in >> n;)
        drawn.push_back(n);
    EXPECT_EQ(drawn, wheel.Spins);
}

TEST_F(RouletteOnlineTest, OfflineSpinsKeepTheTablesOwnBooks)
{
    std::mt19937 random(77);
    host.Money = WholeUnits(1000);
    Enter();
    ASSERT_FALSE(table.Online());
    Amount expected = WholeUnits(1000);
    for (int spin = 0; spin < 60 && host.Money > WholeUnits(300); ++spin) {
        PlaceRandomBets(table, random);
        const std::array<int, kBetSpotCount + 1> stakes = [this] {
            std::array<int, kBetSpotCount + 1> copy {};
            std::copy(table.Board().Amounts().begin(), table.Board().Amounts().end(), copy.begin());
            return copy;
        }();
        Spin(table);
        const int number = wheel.Spins.back();
        for (int spot = 1; spot <= kBetSpotCount; ++spot) {
            const int stake = stakes[static_cast<std::size_t>(spot)];
            expected -= WholeUnits(stake);
            if (stake > 0 && BetSpot(spot).Covers(number))
                expected += WholeUnits(stake * 36 / BetSpot(spot).Count);
        }
        SelectChipOn(table, 1);
        ASSERT_EQ(host.Money, expected) << "spin " << spin << " on " << number;
    }
    EXPECT_TRUE(host.Sent.empty());
}

} // namespace
} // namespace korvella
