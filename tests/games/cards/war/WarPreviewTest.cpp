// Pictures of the war table with the generated art: five boxes dealt with a tie waiting for the war
// decision, and the same round settled. Saved as PNGs under the build folder ("cards-preview").
#include "../GeneratedTableArt.h"
#include "games/cards/Chips.h"
#include "games/cards/war/War.h"
#include "games/host/TNullGameHost.h"
#include "toolkit/Fonts.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::MouseButton;
using platform::Surface;

enum Button { kWar = 1, kDeal = 2, kSurrender = 3 };

// The quiet host writing the balance and the message line with the real fonts.
class TPreviewHost final : public TNullGameHost
{
public:
    TPreviewHost(Surface& screen, Surface& background, TFonts& fonts)
        : TNullGameHost(screen, background)
        , fonts_(fonts)
    {
        FontsModule = &fonts;
    }

    void DrawAccount() override { fonts_.DrawAccount(); }
    std::string Text(std::string_view key) override
    {
        return std::string(key == "inf21" ? "Go to war or surrender"
                : key == "inf9"           ? "Place your bets"
                                          : "");
    }
    void DrawMessage(std::string_view text) override { fonts_.DrawMessage(text); }

private:
    TFonts& fonts_;
};

TEST(WarPreview, FiveBoxesWithATieWaitingAndSettled)
{
    const auto pictures = testing::GeneratedTableArt(TTableKind::War);
    const auto read = [&pictures](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": not generated");
        return it->second;
    };
    Surface background = pictures.at("pix\\fon6.jpg").ToSurface();
    Surface screen {800, 600};
    screen.CopyRect(screen.ClientRect(), background);
    TFonts fonts;
    TPreviewHost host(screen, background, fonts);
    host.Money = WholeUnits(1000);
    host.Online = true;
    host.Speed = 100;
    host.Pictures = pictures;
    TFontsContext fontsContext;
    fontsContext.BackSurface = [&screen] { return &screen; };
    fontsContext.CurrentBackground = [&background]() -> const Surface* { return &background; };
    fontsContext.Balance = [&host] { return host.Money; };
    fontsContext.LoggedIn = [] { return true; };
    fontsContext.PlayerName = [] { return std::string("ann"); };
    fonts.SetContext(fontsContext);
    fonts.LoadFonts(read);

    // 105 staked (main bets of 20, 20, 10, 20, 20, tie bets of 5 and 10). Dealer 9: box 1 wins on a king,
    // boxes 2 and 4 tie, box 3 loses on a 4, box 5 wins on an ace. Box 2 goes to war and wins on a king
    // against the dealer's queen; box 4 surrenders.
    host.Replies = {"0:HND=0", "0:CRD=92", "0:HND=1", "0:CRD=K1", "0:HND=2", "0:CRD=93", "0:HND=3",
        "0:CRD=44", "0:HND=4", "0:CRD=91", "0:HND=5", "0:CRD=A3", "0:HND=0", "0:CRD=Q4", "0:HND=2",
        "0:CRD=K2", "0:FAIL"};
    // The server's balance once the round is paid.
    const Amount settled = WholeUnits(1000 - 105 - 20 + 40 + 40 + 60 + 50) + SurrenderRefund(20, 100);
    host.ServerBalance = settled;

    TWar game(host);
    game.EnterWar();
    const auto press = [&game](int button) {
        const TPoint probe = WarLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = WarLayout().Panel.HitOrigin;
        game.WarMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game.WarMouseDown(MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    };
    const auto chip = [&game](int n) {
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(n - 1));
        game.WarMouseDown(MouseButton::Left, area.Left + 2, area.Top + 2);
    };
    const auto click = [&game](TPoint at, int times) {
        for (int i = 0; i < times; ++i)
            game.WarMouseDown(MouseButton::Left, at.X, at.Y);
    };
    chip(3);
    for (int box = 1; box <= kWarBoxes; ++box)
        click(TWar::MainSquareCentre(box), box == 3 ? 1 : 2);
    chip(2);
    click(TWar::TieSquareCentre(2), 1);
    click(TWar::TieSquareCentre(4), 2);
    press(kDeal);
    ASSERT_EQ(game.Phase(), TWarPhase::WarDecisions);
    ASSERT_EQ(game.CurrentBox(), 2);
    game.ArrowTick();
    testing::SavePreview(screen, "war-tie-waiting.png");

    press(kWar);
    ASSERT_EQ(game.CurrentBox(), 4);
    press(kSurrender);
    ASSERT_EQ(game.Phase(), TWarPhase::RoundOver);
    EXPECT_TRUE(host.Replies.empty());
    EXPECT_EQ(host.Money, settled);
    // What the table reckoned itself before the server's figure: all but the chips still on the table.
    EXPECT_EQ(WarStake(game.OnTable()), WholeUnits(40 + 60 + 50 + 40));
    testing::SavePreview(screen, "war-settled.png");
    game.LeaveWar();
}

} // namespace
} // namespace korvella
