// The war table through the client's own connection against the real server program, killed in the
// middle of a round: the table leaves, and the server started again on the same data settles the round
// with its war surrendered; the next round's balance is the server's to the cent and the account matches
// its ledger.
#include "games/cards/Chips.h"
#include "games/cards/war/War.h"
#include "server/ServerFiles.h"
#include "server/SqliteAccountStore.h"
#include "tests/games/InetGameHost.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"
#include "tests/net/ServerProgram.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

using platform::MouseButton;

enum Button { kWar = 1, kDeal = 2, kSurrender = 3, kNewGame = 4 };

class WarKillTest : public ::testing::Test
{
protected:
    // The quiet host over the client's own connection.
    class TConnectionHost final : public TInetHost<TNullGameHost>
    {
    public:
        explicit TConnectionHost(WarKillTest& test)
            : TInetHost(test.inet_)
            , test_(test)
        {
        }

        Amount GetAccount() override
        {
            const Amount amount = Inet().GetAccount();
            if (!Inet().ReplyLost())
                ++test_.queries_;
            return amount;
        }
        Amount Balance() override { return test_.balance_; }
        void SetBalance(Amount balance) override { test_.balance_ = balance; }
        void ReturnToTitle() override { ++test_.left_; }

    private:
        WarKillTest& test_;
    };

    void SetUp() override
    {
        SetUpQuietHost(host_, screen_, background_);
        host_.Pictures = TablePictures(WarLayout());
        ASSERT_TRUE(server_.AddAccount("ann", "pw-ann", "1000.00"));
        ASSERT_TRUE(server_.Start()) << server_.Output();
        inet_ = LoopbackInet(server_.Port(), server_.CaFile());
        game_ = std::make_unique<TWar>(host_);
    }

    void TearDown() override
    {
        game_.reset();
        inet_.reset();
    }

    Amount LogIn() { return LogInAsTheLoginPage(*inet_, "ann"); }

    void Press(int button)
    {
        const TPoint probe = WarLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = WarLayout().Panel.HitOrigin;
        game_->WarMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game_->WarMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    }

    // $1 on every box, dealt, until a round waits for a war decision.
    bool DealUntilWar()
    {
        for (int round = 0; round < 40; ++round) {
            if (round > 0)
                Press(kNewGame);
            for (int box = 1; box <= kWarBoxes; ++box) {
                const TPoint main = TWar::MainSquareCentre(box);
                game_->WarMouseDown(MouseButton::Left, main.X, main.Y);
            }
            Press(kDeal);
            if (game_->Phase() == TWarPhase::WarDecisions)
                return true;
            if (left_ != 0)
                return false;
        }
        return false;
    }

    Amount LedgerTotal()
    {
        const std::filesystem::path folder = std::filesystem::path(server_.CaFile()).parent_path();
        SqliteAccountStore store(ServerFiles {folder}.Store().string());
        const auto account = store.FindAccount("ann");
        EXPECT_TRUE(account);
        EXPECT_EQ(store.LedgerTotal(account->Id), account->Balance);
        return account->Balance;
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    TConnectionHost host_ {*this};
    ServerProgram server_ {KORVELLA_SERVER_PROGRAM};
    std::unique_ptr<TInet> inet_;
    std::unique_ptr<TWar> game_;
    Amount balance_ = 0;
    int left_ = 0;
    int queries_ = 0;
};

TEST_F(WarKillTest, ARoundCutOffByAKilledServerIsSettledWithItsWarsSurrendered)
{
    inet_->ConnectNow();
    balance_ = LogIn();
    ASSERT_EQ(balance_, WholeUnits(1000));
    game_->EnterWar();
    ASSERT_TRUE(game_->Table().Online);
    ASSERT_TRUE(DealUntilWar()) << "no deal brought a tie";
    TWarRound round = game_->Round();
    const Amount expected = balance_ + round.SurrenderAll() + round.OnTable();

    // Killed with the war decision open: the decision finds no one and the table is left.
    ASSERT_TRUE(server_.Kill());
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() != InetState::Connected; }, 10s));
    Press(kWar);
    EXPECT_EQ(left_, 1);
    EXPECT_FALSE(game_->Table().Entered());

    // Started again on the same data: entering the table settles the round that was cut off.
    ASSERT_TRUE(server_.Start()) << server_.Output();
    inet_->SetPort(server_.Port());
    balance_ = LogIn();
    game_->EnterWar();
    ASSERT_TRUE(game_->Table().Entered());
    EXPECT_EQ(game_->Phase(), TWarPhase::Betting);
    EXPECT_EQ(inet_->GetAccount(), expected);
    balance_ = expected;

    // A whole round afterwards ends on the server's figure, and the account on its ledger.
    const TPoint main = TWar::MainSquareCentre(3);
    game_->WarMouseDown(MouseButton::Left, main.X, main.Y);
    Press(kDeal);
    while (game_->Phase() == TWarPhase::WarDecisions)
        Press(kSurrender);
    ASSERT_EQ(game_->Phase(), TWarPhase::RoundOver);
    EXPECT_EQ(balance_, inet_->GetAccount());
    game_->LeaveWar();
    ASSERT_TRUE(server_.Stop());
    EXPECT_EQ(LedgerTotal(), balance_);
}

} // namespace
} // namespace korvella::testing
