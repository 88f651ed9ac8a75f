// The blackjack table against a real server over loopback TLS: our game server in the same process, or
// the independent one written in Python from the game's description. Whole rounds are played by clicks,
// and at the end of every round the balance the table reckoned itself must be the server's, to the cent.
#include "games/cards/Chips.h"
#include "games/cards/blackjack/BlackJack.h"
#include "games/common/WireAmount.h"
#include "server/CertificateAuthority.h"
#include "server/PasswordHasher.h"
#include "server/Server.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"
#include "tests/server/TempDir.h"
#include "tests/server/TlsTestClient.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvella
{
namespace
{

using platform::MouseButton;

class BlackjackOnlineTest : public ::testing::Test
{
protected:
    // The quiet host with the test's TLS client as its server link.
    class TLoopbackHost final : public TNullGameHost
    {
    public:
        explicit TLoopbackHost(BlackjackOnlineTest& test)
            : test_(test)
        {
        }

        bool SendCommand(const std::string& command) override
        {
            test_.transcript_ += "> " + command + "\n";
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
                test_.transcript_ += "< " + *line + "\n";
                if ((line->starts_with("0:CH=") && line->size() == 6) || *line == "<END>")
                    continue;
                return *line;
            }
        }

        Amount GetAccount() override
        {
            const std::string reply = test_.client_->Ask("account");
            const auto equals = reply.find('=');
            const auto amount = ParseAmountText(equals == std::string::npos ? "" : reply.substr(equals + 1));
            // The table's own reckoning of the round, just before the server's figure replaces it.
            EXPECT_TRUE(amount.has_value()) << reply;
            EXPECT_EQ(Money, amount.value_or(-1)) << "after round " << test_.rounds_ << ":\n"
                                                  << test_.transcript_;
            test_.transcript_.clear();
            ++test_.settled_;
            return amount.value_or(Money);
        }

    private:
        BlackjackOnlineTest& test_;
    };

    void SetUp() override { CertificateAuthority::CreateLocal(ServerFiles {dir_.Path()}); }

    void TearDown() override
    {
        if (server_) {
            server_->Stop();
            loop_.join();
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
        port_ = static_cast<std::uint16_t>(std::stoi(line));
        return true;
    }

    std::unique_ptr<TBlackJack> Connect()
    {
        std::string error;
        client_ = TlsTestClient::Connect(port_, (dir_.Path() / "ca.pem").string(), "localhost", &error);
        EXPECT_TRUE(client_) << error;
        if (!client_)
            return nullptr;
        EXPECT_EQ(client_->Ask("login=ann:pw-ann"), "0:Welcome");

        host_ = std::make_unique<TLoopbackHost>(*this);
        testing::SetUpQuietHost(*host_, screen_, background_);
        host_->Money = WholeUnits(1000);
        return std::make_unique<TBlackJack>(*host_);
    }

    void Press(TBlackJack& game, int button) { testing::PressButton(game, button); }

    // Plays rounds with random bets and random choices among the buttons the table offers.
    void PlayRounds(TBlackJack& game, int count)
    {
        std::mt19937 random(1216);
        const std::array<std::pair<int, int>, 3> boxClicks {{{200, 300}, {400, 360}, {600, 300}}};
        for (rounds_ = 0; rounds_ < count && host_->ReturnedToTitle == 0; ++rounds_) {
            if (rounds_ > 0)
                Press(game, 6); // new game
            for (const auto& [x, y] : boxClicks) {
                if (random() % 3 == 0)
                    continue;
                game.BlackjackMouseDown(MouseButton::Left, x, y);
                const auto& area = kTrayClickAreas.at(random() % 4);
                game.BlackjackMouseDown(MouseButton::Left, area.Left + 2, area.Top + 2);
            }
            if (game.Round().Hand(2).Bet + game.Round().Hand(4).Bet + game.Round().Hand(6).Bet == 0) {
                const auto& area = kTrayClickAreas.at(2);
                game.BlackjackMouseDown(MouseButton::Left, area.Left + 2, area.Top + 2);
            }
            Press(game, 3);
            for (int step = 0; step < 60 && !game.RoundOver() && host_->ReturnedToTitle == 0; ++step) {
                std::vector<int> offered;
                for (const int button : {1, 2, 3, 4, 5, 7})
                    if (game.Table().Buttons().States().Enabled(button) && (button != 5 || random() % 8 == 0))
                        offered.push_back(button);
                ASSERT_FALSE(offered.empty()) << "round " << rounds_ << " stuck";
                // Standing more often than hitting keeps rounds short.
                const int button = random() % 3 == 0
                    ? offered[random() % offered.size()]
                    : (game.Table().Buttons().States().Enabled(4) ? 4 : offered[random() % offered.size()]);
                Press(game, button);
            }
            ASSERT_EQ(host_->ReturnedToTitle, 0) << "the table was left in round " << rounds_;
            ASSERT_TRUE(game.RoundOver()) << "round " << rounds_;
        }
        EXPECT_EQ(settled_, count);
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    TempDir dir_;
    std::unique_ptr<Server> server_;
    std::thread loop_;
    pid_t python_ = 0;
    std::uint16_t port_ = 0;
    std::unique_ptr<TlsTestClient> client_;
    std::unique_ptr<TLoopbackHost> host_;
    int rounds_ = 0;
    int settled_ = 0;
    std::string transcript_;
};

TEST_F(BlackjackOnlineTest, TableAndOurServerAgreeOnEveryRound)
{
    StartOurServer();
    auto game = Connect();
    ASSERT_TRUE(game);
    game->EnterBlackjack();
    PlayRounds(*game, 60);
    game->LeaveBlackjack();
}

TEST_F(BlackjackOnlineTest, TableAndTheIndependentServerAgreeOnEveryRound)
{
    ASSERT_TRUE(StartIndependentServer());
    auto game = Connect();
    ASSERT_TRUE(game);
    game->EnterBlackjack();
    PlayRounds(*game, 60);
    game->LeaveBlackjack();
}

} // namespace
} // namespace korvella
