// The Caribbean stud table through the client's own connection against the real server program: a round
// cut off by the server going away (stopped, or killed with no chance to tidy up) leaves the table, and
// after reconnecting and logging in again the table takes the round up where it stood, finishes it and
// ends on the balance the server stored.
#include "base/Globals.h"
#include "games/cards/Chips.h"
#include "games/cards/TableLayout.h"
#include "games/cards/caribbean/CPoker.h"
#include "tests/games/InetGameHost.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"
#include "tests/net/ServerProgram.h"

#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

using platform::MouseButton;

enum Button { kNewGame = 1, kRebet = 2, kDeal = 3, kExchange = 4, kFold = 5, kCall = 6 };

class CaribbeanResumeTest : public ::testing::TestWithParam<bool>
{
protected:
    // The quiet host over the client's own connection.
    class TConnectionHost final : public TInetHost<TNullGameHost>
    {
    public:
        explicit TConnectionHost(CaribbeanResumeTest& test)
            : TInetHost(test.inet_)
            , test_(test)
        {
        }

        Amount GetAccount() override
        {
            const Amount amount = Inet().GetAccount();
            EXPECT_EQ(test_.balance_, amount) << "the table reckoned otherwise than the server";
            ++test_.settled_;
            return amount;
        }
        Amount Balance() override { return test_.balance_; }
        void SetBalance(Amount balance) override { test_.balance_ = balance; }
        void ReturnToTitle() override { ++test_.left_; }

    private:
        CaribbeanResumeTest& test_;
    };

    void SetUp() override
    {
        SetUpQuietHost(host_, screen_, background_);
        ASSERT_TRUE(server_.AddAccount("ann", "pw-ann", "1000.00"));
        ASSERT_TRUE(server_.Start()) << server_.Output();
        inet_ = LoopbackInet(server_.Port(), server_.CaFile());
        game_ = std::make_unique<TCPoker>(host_);
    }

    void TearDown() override
    {
        game_.reset();
        inet_.reset();
    }

    Amount LogIn() { return LogInAsTheLoginPage(*inet_, "ann"); }

    void Press(int button)
    {
        const TPoint probe
            = CaribbeanPokerLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = CaribbeanPokerLayout().Panel.HitOrigin;
        game_->CaribbeanMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game_->CaribbeanMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    TConnectionHost host_ {*this};
    ServerProgram server_ {KORVELLA_SERVER_PROGRAM};
    std::unique_ptr<TInet> inet_;
    std::unique_ptr<TCPoker> game_;
    Amount balance_ = 0;
    int left_ = 0;
    int settled_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Drops, CaribbeanResumeTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& drop) { return drop.param ? "Killed" : "Stopped"; });

TEST_P(CaribbeanResumeTest, ARoundCutOffByTheServerIsResumedAndSettledAsStored)
{
    inet_->ConnectNow();
    balance_ = LogIn();
    ASSERT_EQ(balance_, WholeUnits(1000));
    game_->EnterCaribbean();
    ASSERT_TRUE(game_->Table().Online);
    const auto& chip = kTrayClickAreas.at(3);
    game_->CaribbeanMouseDown(MouseButton::Left, chip.Left + 2, chip.Top + 2);
    Press(kDeal);
    ASSERT_EQ(game_->Phase(), CaribbeanPhase::Playing);
    // One card exchanged: the round now holds a paid exchange as well.
    game_->CaribbeanMouseDown(MouseButton::Left, 400, 390);
    Press(kExchange);
    ASSERT_EQ(game_->ExchangeCount(), 2);
    const TCaribbeanHand dealt = game_->PlayerCards();
    const TCardValue up = game_->DealerCards()[0];

    ASSERT_TRUE(GetParam() ? server_.Kill() : server_.Stop());
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() != InetState::Connected; }, 10s));
    Press(kCall);
    EXPECT_EQ(left_, 1);
    EXPECT_FALSE(game_->Table().Entered());
    EXPECT_EQ(settled_, 0);

    ASSERT_TRUE(server_.Start()) << server_.Output();
    inet_->SetPort(server_.Port());
    balance_ = LogIn();
    // The ante and the exchange are already paid.
    EXPECT_EQ(balance_, WholeUnits(1000 - 25 - 25));
    game_->EnterCaribbean();
    ASSERT_EQ(game_->Phase(), CaribbeanPhase::Playing);
    EXPECT_EQ(game_->PlayerCards(), dealt);
    EXPECT_EQ(game_->DealerCards()[0], up);
    EXPECT_EQ(game_->ExchangeCount(), 2);
    EXPECT_EQ(game_->Ante(), 25);
    Press(kCall);
    ASSERT_EQ(left_, 1) << "the resumed round left the table";
    ASSERT_EQ(game_->Phase(), CaribbeanPhase::Settled);
    EXPECT_EQ(settled_, 1);
    const Amount afterRound = balance_;
    game_->LeaveCaribbean();

    // What the server stored survives another restart and is the table's figure to the cent.
    ASSERT_TRUE(server_.Stop());
    ASSERT_TRUE(PumpUntil([&] { return inet_->State() != InetState::Connected; }, 10s));
    ASSERT_TRUE(server_.Start()) << server_.Output();
    inet_->SetPort(server_.Port());
    EXPECT_EQ(LogIn(), afterRound);
}

} // namespace
} // namespace korvella::testing
