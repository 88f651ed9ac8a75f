// The Caribbean stud table through the client's own connection against the real server program: a round
// cut off by the server going away (stopped, or killed with no chance to tidy up) leaves the table, and
// after reconnecting and logging in again the table takes the round up where it stood, finishes it and
// ends on the balance the server stored.
#include "app/Globals.h"
#include "games/cards/Chips.h"
#include "games/cards/TableLayout.h"
#include "games/cards/caribbean/CPoker.h"
#include "tests/games/cards/BlackjackTestKit.h"
#include "tests/net/InetTestFixture.h"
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
    void SetUp() override
    {
        pictures_ = BlackjackTablePictures();
        LayFelt(screen_, background_);
        ASSERT_TRUE(server_.AddAccount("ann", "pw-ann", "1000.00"));
        ASSERT_TRUE(server_.Start()) << server_.Output();
        InetSettings settings;
        settings.Host = "localhost";
        settings.Port = server_.Port();
        settings.CaBundle = server_.CaFile();
        settings.ConnectTimeout = 10000;
        inet_ = std::make_unique<TInet>(settings);
        game_ = std::make_unique<TCPoker>(Context(), Link());
    }

    void TearDown() override
    {
        game_.reset();
        inet_.reset();
    }

    Amount LogIn()
    {
        EXPECT_TRUE(PumpUntil([&] { return inet_->State() == InetState::Connected; }, 20s))
            << inet_->LastError();
        EXPECT_TRUE(inet_->SendCommand("mybuild=" + std::to_string(ClientBuild)));
        EXPECT_TRUE(Ask("login=ann:pw-ann").starts_with("0:"));
        EXPECT_EQ(Ask("uname"), "0:ann");
        EXPECT_EQ(Ask("lastbuild"), "0:" + std::to_string(ClientBuild));
        const Amount amount = inet_->GetAccount();
        EXPECT_FALSE(inet_->ReplyLost());
        return amount;
    }

    std::string Ask(const std::string& command)
    {
        EXPECT_TRUE(inet_->SendCommand(command));
        return inet_->ReadReply();
    }

    TCardTableContext Context()
    {
        TCardTableContext context = QuietTableContext(screen_, background_, pictures_);
        context.SendCommand = [this](const std::string& command) { return inet_->SendCommand(command); };
        return context;
    }

    TCardTableLink Link()
    {
        TCardTableLink link;
        link.ReadReply = [this] { return inet_->ReadReply(); };
        link.ReplyLost = [this] { return inet_->ReplyLost(); };
        link.GetAccount = [this] {
            const Amount amount = inet_->GetAccount();
            EXPECT_EQ(balance_, amount) << "the table reckoned otherwise than the server";
            ++settled_;
            return amount;
        };
        link.Balance = [this] { return balance_; };
        link.SetBalance = [this](Amount balance) { balance_ = balance; };
        link.Text = [](std::string_view key) { return std::string(key); };
        link.ReturnToTitle = [this] { ++left_; };
        return link;
    }

    void Press(int button)
    {
        const TPoint probe
            = CaribbeanPokerLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = CaribbeanPokerLayout().Panel.HitOrigin;
        game_->CaribbeanMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game_->CaribbeanMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    }

    std::map<std::string, platform::Bitmap32, std::less<>> pictures_;
    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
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
