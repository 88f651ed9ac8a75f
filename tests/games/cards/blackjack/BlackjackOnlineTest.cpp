// The blackjack table against a real server over loopback TLS: our game server in the same process, or
// the independent one written in Python from the game's description. Whole rounds are played by clicks,
// and at the end of every round the balance the table reckoned itself must be the server's, to the cent.
#include "games/cards/Chips.h"
#include "games/cards/blackjack/BlackJack.h"
#include "tests/games/LoopbackGameHost.h"
#include "tests/games/cards/blackjack/BlackjackTestKit.h"

#include <gtest/gtest.h>
#include <random>

namespace korvella
{
namespace
{

using platform::MouseButton;

class BlackjackOnlineTest : public ::testing::Test
{
protected:
    // The quiet host over the player's line: at the end of every round the server's balance is checked
    // against the table's own reckoning before it replaces it.
    class TBlackjackHost final : public testing::TLoopbackHost<TNullGameHost>
    {
    public:
        explicit TBlackjackHost(BlackjackOnlineTest& test)
            : test_(test)
        {
        }

        Amount GetAccount() override
        {
            const auto amount = Line->Account();
            EXPECT_TRUE(amount.has_value());
            EXPECT_EQ(Money, amount.value_or(-1)) << "after round " << test_.rounds_ << ":\n"
                                                  << Line->TakeTranscript();
            ++test_.settled_;
            return amount.value_or(Money);
        }

    private:
        BlackjackOnlineTest& test_;
    };

    std::unique_ptr<TBlackJack> Connect()
    {
        std::string error;
        auto client = server_.LogIn("ann", error);
        EXPECT_TRUE(client) << error;
        if (!client)
            return nullptr;
        host_ = std::make_unique<TBlackjackHost>(*this);
        host_->Connect(std::move(client));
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
    LoopbackGameServer server_;
    std::unique_ptr<TBlackjackHost> host_;
    int rounds_ = 0;
    int settled_ = 0;
};

TEST_F(BlackjackOnlineTest, TableAndOurServerAgreeOnEveryRound)
{
    server_.StartOurs({{"ann", WholeUnits(1000)}});
    auto game = Connect();
    ASSERT_TRUE(game);
    game->EnterBlackjack();
    PlayRounds(*game, 60);
    game->LeaveBlackjack();
}

TEST_F(BlackjackOnlineTest, TableAndTheIndependentServerAgreeOnEveryRound)
{
    ASSERT_TRUE(server_.StartIndependent(KORVELLA_INDEPENDENT_SERVER));
    auto game = Connect();
    ASSERT_TRUE(game);
    game->EnterBlackjack();
    PlayRounds(*game, 60);
    game->LeaveBlackjack();
}

} // namespace
} // namespace korvella
