// The roulette table against real servers over loopback TLS: our game server in the same process, and the
// independent one written in Python from the game's description. Spins are played by clicks with random
// bets; after every spin the winnings are collected and the balance the table reckoned itself must be the
// server's, to the cent, and the ledger must add up to it. Offline the same play keeps its own books.
#include "tests/games/LoopbackGameHost.h"
#include "tests/games/machines/roulette/RouletteTestKit.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace korvella
{
namespace
{

using testing::TRouletteTableTest;

class RouletteOnlineTest : public TRouletteTableTest
{
protected:
    // The test host over the player's line.
    class TLoopbackRouletteHost final : public testing::TLoopbackHost<testing::TRouletteTestHost>
    {
    public:
        Amount GetAccount() override { return Line->Account().value_or(0); }
    };

    std::filesystem::path DrawnFile() const { return server_.Folder() / "drawn.txt"; }

    // Logs in and puts the loopback host in the table's place.
    bool Connect()
    {
        std::string error;
        auto client = server_.LogIn("ann", error);
        EXPECT_TRUE(client) << error;
        if (!client)
            return false;
        loopback_ = std::make_unique<TLoopbackRouletteHost>();
        loopback_->Connect(std::move(client));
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
            const auto server = loopback_->Line->Account();
            ASSERT_TRUE(server);
            ASSERT_EQ(loopback_->Money, *server) << "after spin " << spin << " on " << wheel.Spins.back();
        }
        EXPECT_GE(wheel.Spins.size(), static_cast<std::size_t>(count / 2));
        game.LeaveRoulette();
        EXPECT_EQ(loopback_->Sent.back(), "exit");
    }

    LoopbackGameServer server_;
    std::unique_ptr<TLoopbackRouletteHost> loopback_;
    std::unique_ptr<TRoulette> game_;
};

TEST_F(RouletteOnlineTest, TableAndOurServerAgreeOnEverySpin)
{
    server_.StartOurs({{"ann", WholeUnits(1000)}});
    ASSERT_TRUE(Connect());
    PlaySpins(60);
    // Every stake and win went through the ledger.
    const auto account = server_.Ours()->Accounts().FindAccount("ann");
    ASSERT_TRUE(account);
    std::string error;
    EXPECT_TRUE(server_.LedgerAddsUp("ann", error)) << error;
    EXPECT_EQ(account->Balance, loopback_->Money);
}

TEST_F(RouletteOnlineTest, TableAndTheIndependentServerAgreeOnEverySpin)
{
    ASSERT_TRUE(server_.StartIndependent(KORVELLA_INDEPENDENT_SERVER, {DrawnFile().string()}));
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
