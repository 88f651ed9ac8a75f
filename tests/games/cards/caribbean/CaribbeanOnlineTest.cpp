// The Caribbean stud table against a real server over loopback TLS: our game server in the same process,
// or the independent one written in Python from the game's description. Whole rounds are played by
// clicks (exchanges, calls and folds), and after every call the balance the table reckoned itself must be
// the server's, to the cent; our server's ledger adds up to the balance at the end.
#include "games/cards/Chips.h"
#include "games/cards/TableLayout.h"
#include "games/cards/caribbean/CPoker.h"
#include "tests/games/LoopbackGameHost.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"

#include <gtest/gtest.h>
#include <random>

namespace korvella
{
namespace
{

using platform::MouseButton;

enum Button { kNewGame = 1, kRebet = 2, kDeal = 3, kExchange = 4, kFold = 5, kCall = 6 };

class CaribbeanOnlineTest : public ::testing::Test
{
protected:
    void SetUp() override { testing::SetUpQuietHost(host_, screen_, background_); }

    // The quiet host over the player's line: the server's balance is checked against the table's own
    // reckoning before it replaces it.
    struct TCaribbeanHost : testing::TLoopbackHost<TNullGameHost> {
        explicit TCaribbeanHost(CaribbeanOnlineTest& test)
            : Test(test)
        {
        }
        Amount GetAccount() override
        {
            const auto amount = Line->Account();
            // The table's own reckoning of the round, just before the server's figure replaces it.
            EXPECT_TRUE(amount.has_value());
            EXPECT_EQ(Test.balance_, amount.value_or(-1)) << "after round " << Test.rounds_ << ":\n"
                                                          << Line->TakeTranscript();
            ++Test.settled_;
            return amount.value_or(Test.balance_);
        }
        Amount Balance() override { return Test.balance_; }
        void SetBalance(Amount balance) override { Test.balance_ = balance; }
        void ReturnToTitle() override { ++Test.left_; }

        CaribbeanOnlineTest& Test;
    };

    std::unique_ptr<TCPoker> Connect()
    {
        std::string error;
        auto client = server_.LogIn("ann", error);
        EXPECT_TRUE(client) << error;
        if (!client)
            return nullptr;
        host_.Connect(std::move(client));
        return std::make_unique<TCPoker>(host_, std::make_unique<TSeededRandom>(3));
    }

    std::string Transcript() const { return host_.Line ? host_.Line->Transcript() : std::string(); }

    static void Press(TCPoker& game, int button)
    {
        const TPoint probe
            = CaribbeanPokerLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = CaribbeanPokerLayout().Panel.HitOrigin;
        game.CaribbeanMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game.CaribbeanMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    }

    static void Chip(TCPoker& game, int chip)
    {
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(chip - 1));
        game.CaribbeanMouseDown(MouseButton::Left, area.Left + 2, area.Top + 2);
    }

    static void Choose(TCPoker& game, int column)
    {
        static constexpr std::array<int, 5> kX {280, 340, 400, 460, 520};
        game.CaribbeanMouseDown(MouseButton::Left, kX.at(static_cast<std::size_t>(column - 1)), 390);
    }

    // Antes the table: a 5 chip, sometimes a 10 as well.
    void Bet(TCPoker& game, std::mt19937& random)
    {
        Chip(game, 2);
        if (random() % 3 == 0)
            Chip(game, 3);
    }

    // Exchanges up to twice, some cards at random.
    void Exchanges(TCPoker& game, std::mt19937& random)
    {
        while (game.ExchangeCount() <= kCaribbeanLastExchange && random() % 2 == 0) {
            for (int column = 1; column <= kCaribbeanCards; ++column)
                if (random() % 3 == 0)
                    Choose(game, column);
            if (std::none_of(game.Chosen().begin(), game.Chosen().end(), [](bool chosen) { return chosen; }))
                Choose(game, 1 + static_cast<int>(random() % kCaribbeanCards));
            if (!game.Table().Buttons().States().Enabled(kExchange)) {
                // Not affordable with the call still to pay: the cards are kept after all.
                for (int column = 1; column <= kCaribbeanCards; ++column)
                    if (game.Chosen()[static_cast<std::size_t>(column - 1)])
                        Choose(game, column);
                break;
            }
            Press(game, kExchange);
        }
    }

    // Plays rounds with random antes, exchanges, calls and folds.
    void PlayRounds(TCPoker& game, int count)
    {
        std::mt19937 random(1217);
        int folds = 0;
        for (rounds_ = 0; rounds_ < count && left_ == 0; ++rounds_) {
            if (rounds_ > 0)
                Press(game, kNewGame);
            Bet(game, random);
            Press(game, kDeal);
            ASSERT_EQ(game.Phase(), CaribbeanPhase::Playing) << "round " << rounds_ << ":\n" << Transcript();
            Exchanges(game, random);
            ASSERT_EQ(game.Phase(), CaribbeanPhase::Playing) << "round " << rounds_ << ":\n" << Transcript();
            if (random() % 4 == 0) {
                Press(game, kFold);
                ++folds;
            } else {
                Press(game, kCall);
            }
            ASSERT_EQ(left_, 0) << "the table was left in round " << rounds_ << ":\n" << Transcript();
            ASSERT_EQ(game.Phase(), CaribbeanPhase::Settled) << "round " << rounds_;
        }
        EXPECT_EQ(settled_ + folds, count);
        EXPECT_GT(folds, 0);
    }

    platform::Surface screen_ {800, 600};
    platform::Surface background_ {800, 600};
    LoopbackGameServer server_;
    TCaribbeanHost host_ {*this};
    int left_ = 0;
    int rounds_ = 0;
    int settled_ = 0;
    Amount balance_ = WholeUnits(5000);
};

TEST_F(CaribbeanOnlineTest, TableAndOurServerAgreeOnEveryRound)
{
    server_.StartOurs({{"ann", WholeUnits(5000)}});
    auto game = Connect();
    ASSERT_TRUE(game);
    game->EnterCaribbean();
    ASSERT_TRUE(game->Table().Online);
    PlayRounds(*game, 40);
    game->LeaveCaribbean();
    host_.Line.reset();
    server_.StopOurs();
    std::string error;
    EXPECT_TRUE(server_.LedgerAddsUp("ann", error)) << error;
}

TEST_F(CaribbeanOnlineTest, TableAndTheIndependentServerAgreeOnEveryRound)
{
    ASSERT_TRUE(server_.StartIndependent(KORVELLA_INDEPENDENT_SERVER));
    auto game = Connect();
    ASSERT_TRUE(game);
    game->EnterCaribbean();
    ASSERT_TRUE(game->Table().Online);
    PlayRounds(*game, 40);
    game->LeaveCaribbean();
}

TEST_F(CaribbeanOnlineTest, RoundCutOffByADroppedConnectionIsResumedOnTheNextEntry)
{
    server_.StartOurs({{"ann", WholeUnits(5000)}});
    auto game = Connect();
    ASSERT_TRUE(game);
    game->EnterCaribbean();
    Chip(*game, 3);
    Press(*game, kDeal);
    ASSERT_EQ(game->Phase(), CaribbeanPhase::Playing);
    Choose(*game, 2);
    Press(*game, kExchange);
    ASSERT_EQ(game->ExchangeCount(), 2);
    const TCaribbeanHand dealt = game->PlayerCards();
    const TCardValue up = game->DealerCards()[0];
    // The connection drops: the next decision finds no one and the table is left.
    host_.Line->Client().Abandon();
    Press(*game, kCall);
    EXPECT_EQ(left_, 1);
    EXPECT_FALSE(game->Table().Entered());

    auto again = Connect();
    ASSERT_TRUE(again);
    balance_ = WholeUnits(4980);
    again->EnterCaribbean();
    ASSERT_EQ(again->Phase(), CaribbeanPhase::Playing);
    EXPECT_EQ(again->PlayerCards(), dealt);
    EXPECT_EQ(again->DealerCards()[0], up);
    EXPECT_EQ(again->ExchangeCount(), 2);
    EXPECT_EQ(again->Ante(), 10);
    Press(*again, kCall);
    EXPECT_EQ(again->Phase(), CaribbeanPhase::Settled);
    EXPECT_EQ(settled_, 1);
}

} // namespace
} // namespace korvella
