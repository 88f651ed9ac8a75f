// The war table against a real server over loopback TLS: our game server in the same process, or the
// independent one written in Python from the game's description. Whole rounds are played by clicks; at
// the end of every round the table's own reckoning (its balance plus the chips on the table) must be the
// server's balance to the cent, and the balance shown from then on is the server's.
#include "games/cards/Chips.h"
#include "games/cards/war/War.h"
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

enum Button { kWar = 1, kDeal = 2, kSurrender = 3, kNewGame = 4, kRebet = 5 };

// The random rounds stake tens a round and, the tie bets paying seldom, swing by hundreds over 80 rounds:
// with 1000 the player ran out of money before the last round in about one run in eight. Both servers
// open the account with this much, so every round is played.
const Amount kStartingBalance = WholeUnits(10000);

class WarOnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::SetUpQuietHost(host_, screen_, background_);
        host_.Pictures = testing::TablePictures(WarLayout());
        CertificateAuthority::CreateLocal(ServerFiles {dir_.Path()});
    }

    void TearDown() override
    {
        game_.reset();
        client_.reset();
        if (server_) {
            server_->Stop();
            loop_.join();
            // Every stake and payout went through the ledger.
            const auto account = server_->Accounts().FindAccount("ann");
            ASSERT_TRUE(account);
            EXPECT_EQ(server_->Accounts().LedgerTotal(account->Id), account->Balance);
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
            "ann", PasswordHasher(PasswordHasher::MinimumCost()).Hash("pw-ann"), kStartingBalance);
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

    std::optional<Amount> ServerBalance()
    {
        const std::string reply = client_->Ask("account");
        const auto equals = reply.find('=');
        return ParseAmountText(equals == std::string::npos ? "" : reply.substr(equals + 1));
    }

    // The quiet host over the TLS client: commands and replies go over the wire, and at the end of every
    // round the server's balance is checked against the table's own reckoning before it replaces it.
    struct TLoopbackHost : TNullGameHost {
        explicit TLoopbackHost(WarOnlineTest& test)
            : Test(test)
        {
        }
        bool SendCommand(const std::string& command) override
        {
            Test.transcript_ += "> " + command + "\n";
            const bool sent = Test.client_->SendLine(command);
            Test.lost_ = Test.lost_ || !sent;
            return sent;
        }
        // What the reply buffer does: a "0:CH=" line of one character and an "<END>" line are dropped.
        std::string ReadReply() override
        {
            for (;;) {
                auto line = Test.client_->ReadLine();
                if (!line) {
                    Test.lost_ = true;
                    return std::string();
                }
                Test.transcript_ += "< " + *line + "\n";
                if ((line->starts_with("0:CH=") && line->size() == 6) || *line == "<END>")
                    continue;
                return *line;
            }
        }
        bool ReplyLost() override { return Test.lost_; }
        Amount GetAccount() override
        {
            if (Test.lost_)
                return Test.balance_;
            const auto amount = Test.ServerBalance();
            EXPECT_TRUE(amount.has_value());
            // At the end of a round the table's reckoning is its balance and the results on the table.
            auto& game = Test.game_;
            if (game && game->Phase() == TWarPhase::RoundOver && !game->ResultsPaid()) {
                EXPECT_EQ(Test.balance_ + WarStake(game->OnTable()), amount.value_or(-1))
                    << "after round " << Test.rounds_ << ":\n"
                    << Test.transcript_;
                ++Test.settled_;
            }
            Test.transcript_.clear();
            if (!amount)
                Test.lost_ = true;
            return amount.value_or(Test.balance_);
        }
        Amount Balance() override { return Test.balance_; }
        void SetBalance(Amount balance) override { Test.balance_ = balance; }
        void ReturnToTitle() override { ++Test.left_; }

        WarOnlineTest& Test;
    };

    void Connect()
    {
        std::string error;
        client_ = TlsTestClient::Connect(port_, (dir_.Path() / "ca.pem").string(), "localhost", &error);
        ASSERT_TRUE(client_) << error;
        ASSERT_EQ(client_->Ask("login=ann:pw-ann"), "0:Welcome");
        lost_ = false;

        game_ = std::make_unique<TWar>(host_);
    }

    void Press(int button)
    {
        const TPoint probe = WarLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = WarLayout().Panel.HitOrigin;
        game_->WarMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game_->WarMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    }

    bool Enabled(int button) { return game_->Table().Buttons().States().Enabled(button); }

    // Random main and tie bets on random boxes, with random chips.
    void PlaceRandomBets(std::mt19937& random)
    {
        for (int box = 1; box <= kWarBoxes; ++box) {
            if (random() % 2 == 0)
                continue;
            const auto& chip = kTrayClickAreas.at(random() % 3);
            game_->WarMouseDown(MouseButton::Left, chip.Left + 2, chip.Top + 2);
            const TPoint main = TWar::MainSquareCentre(box);
            for (unsigned clicks = 1 + random() % 3; clicks > 0; --clicks)
                game_->WarMouseDown(MouseButton::Left, main.X, main.Y);
            const TPoint tie = TWar::TieSquareCentre(box);
            for (unsigned clicks = random() % 3; clicks > 0; --clicks)
                game_->WarMouseDown(MouseButton::Left, tie.X, tie.Y);
        }
        if (!AnyMainBet(game_->OnTable())) {
            const TPoint main = TWar::MainSquareCentre(3);
            game_->WarMouseDown(MouseButton::Left, main.X, main.Y);
        }
    }

    // Plays rounds with random bets, re-bets and random war or surrender choices.
    void PlayRounds(int count)
    {
        std::mt19937 random(1812);
        for (rounds_ = 0; rounds_ < count && left_ == 0; ++rounds_) {
            if (rounds_ > 0 && random() % 3 == 0) {
                Press(kRebet);
            } else {
                if (rounds_ > 0)
                    Press(kNewGame);
                PlaceRandomBets(random);
            }
            ASSERT_TRUE(Enabled(kDeal)) << "round " << rounds_ << ", balance " << FormatAmountText(balance_)
                                        << ", left " << left_ << ":\n"
                                        << transcript_;
            Press(kDeal);
            for (int step = 0; step < kWarBoxes && game_->Phase() == TWarPhase::WarDecisions && left_ == 0;
                 ++step)
                Press(random() % 2 == 0 ? kWar : kSurrender);
            ASSERT_EQ(left_, 0) << "the table was left in round " << rounds_ << ":\n" << transcript_;
            ASSERT_EQ(game_->Phase(), TWarPhase::RoundOver) << "round " << rounds_;
        }
        EXPECT_EQ(settled_, count);
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    TLoopbackHost host_ {*this};
    TempDir dir_;
    std::unique_ptr<Server> server_;
    std::thread loop_;
    pid_t python_ = 0;
    std::uint16_t port_ = 0;
    std::unique_ptr<TlsTestClient> client_;
    std::unique_ptr<TWar> game_;
    bool lost_ = false;
    int left_ = 0;
    int rounds_ = 0;
    int settled_ = 0;
    Amount balance_ = kStartingBalance;
    std::string transcript_;
};

TEST_F(WarOnlineTest, TableAndOurServerAgreeOnEveryRound)
{
    StartOurServer();
    Connect();
    game_->EnterWar();
    PlayRounds(80);
    game_->LeaveWar();
    EXPECT_EQ(balance_, ServerBalance());
}

TEST_F(WarOnlineTest, TableAndTheIndependentServerAgreeOnEveryRound)
{
    ASSERT_TRUE(StartIndependentServer());
    Connect();
    game_->EnterWar();
    PlayRounds(80);
    game_->LeaveWar();
    EXPECT_EQ(balance_, ServerBalance());
}

TEST_F(WarOnlineTest, LeavingInEveryPhaseLeavesTheServersBalanceShown)
{
    StartOurServer();
    std::mt19937 random(7);
    // Betting: the bets were never sent; what is shown is the server's untouched balance.
    Connect();
    game_->EnterWar();
    PlaceRandomBets(random);
    EXPECT_LT(balance_, kStartingBalance);
    game_->LeaveWar();
    EXPECT_EQ(balance_, kStartingBalance);

    // Round over: the results were paid by the server, and stay paid.
    Connect();
    game_->EnterWar();
    PlaceRandomBets(random);
    Press(kDeal);
    while (game_->Phase() == TWarPhase::WarDecisions)
        Press(kSurrender);
    const Amount settled = balance_;
    game_->LeaveWar();
    EXPECT_EQ(balance_, settled);
    EXPECT_EQ(ServerBalance(), settled);

    // War decisions: the exit is held off; a connection that drops leaves the table, and the server
    // settles the round with its wars surrendered.
    for (int attempt = 0; attempt < 40; ++attempt) {
        Connect();
        game_->EnterWar();
        for (int box = 1; box <= kWarBoxes; ++box) {
            const TPoint main = TWar::MainSquareCentre(box);
            game_->WarMouseDown(MouseButton::Left, main.X, main.Y);
        }
        Press(kDeal);
        if (game_->Phase() != TWarPhase::WarDecisions) {
            game_->LeaveWar();
            continue;
        }
        EXPECT_TRUE(game_->Busy());
        TWarRound round = game_->Round();
        const Amount expected = balance_ + round.SurrenderAll() + round.OnTable();
        client_->Abandon();
        Press(kSurrender);
        EXPECT_EQ(left_, 1);
        EXPECT_FALSE(game_->Table().Entered());
        std::string error;
        client_ = TlsTestClient::Connect(port_, (dir_.Path() / "ca.pem").string(), "localhost", &error);
        ASSERT_TRUE(client_) << error;
        ASSERT_EQ(client_->Ask("login=ann:pw-ann"), "0:Welcome");
        for (int tries = 0; tries < 100 && ServerBalance() != expected; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ServerBalance(), expected);
        return;
    }
    FAIL() << "no deal of five boxes brought a tie in 40 rounds";
}

} // namespace
} // namespace korvella
