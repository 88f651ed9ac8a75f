// Pictures of the blackjack table with the generated art: a round in progress just after a split, and
// the same round settled. Saved as PNGs under the build folder ("cards-preview") to be looked at.
#include "../GeneratedTableArt.h"
#include "games/cards/Chips.h"
#include "games/cards/blackjack/BlackJack.h"
#include "games/host/TNullGameHost.h"
#include "toolkit/Fonts.h"

#include <gtest/gtest.h>
#include <map>

namespace korvella
{
namespace
{

using platform::Surface;
using testing::SavePreview;

// The quiet host writing the balance and the message line with the real fonts.
class TPreviewHost final : public TNullGameHost
{
public:
    // Points the base host's FontsModule at the same fonts object that the two drawing overrides
    // below use.
    TPreviewHost(Surface& screen, Surface& background, TFonts& fonts)
        : TNullGameHost(screen, background)
        , fonts_(fonts)
    {
        FontsModule = &fonts;
    }

    // Gives back Money as it stands. No server is behind this host, so the balance the table
    // reckoned for itself is the balance it reads back.
    Amount GetAccount() override { return Money; }
    void DrawAccount() override { fonts_.DrawAccount(); }
    // Only the two prompts the preview shows get text; every other key comes back empty.
    std::string Text(std::string_view key) override
    {
        return std::string(key == "inf10" ? "Make your decision" : key == "inf12" ? "Place your bets" : "");
    }
    void DrawMessage(std::string_view text) override { fonts_.DrawMessage(text); }

private:
    TFonts& fonts_;
};

TEST(BlackjackPreview, ARoundWithASplitInProgressAndSettled)
{
    const auto pictures = testing::GeneratedTableArt(TTableKind::Blackjack);
    // Missing entries come back as a DecodeResult failure naming the entry instead of throwing, so
    // the caller decides what to do with art that was not generated.
    const auto read = [&pictures](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": not generated");
        return it->second;
    };
    // at() throws if the background was not generated, which fails the test before anything is
    // drawn.
    Surface background = pictures.at("pix\\fon3.jpg").ToSurface();
    Surface screen {800, 600};
    // Starts the screen as a copy of the table background, so later drawing lands on the generated
    // art.
    screen.CopyRect(screen.ClientRect(), background);
    TFonts fonts;
    TPreviewHost host(screen, background, fonts);
    host.Money = WholeUnits(1000);
    host.Online = true;
    host.Speed = 100;
    // The scripted lines, in order: the start reply, the deal (box 6 a pair, box 2, the dealer's
    // up card), the card for each hand after the split, and the dealer's remaining cards.
    host.Replies = {"0:bj", "0:H6(8182)H2(T493)H0(71)", "0:H6(A3)H5(T2)", "0:H0(92K1)"};
    TFontsContext fontsContext;
    fontsContext.BackSurface = [&screen] { return &screen; };
    fontsContext.CurrentBackground = [&background]() -> const Surface* { return &background; };
    fontsContext.Balance = [&host] { return host.Money; };
    fontsContext.LoggedIn = [] { return true; };
    fontsContext.PlayerName = [] { return std::string("ann"); };
    fonts.SetContext(fontsContext);
    fonts.LoadFonts(read);
    host.Pictures = pictures;

    TBlackJack game(host);
    game.EnterBlackjack();
    // Buttons are numbered from 1 and index ProbePoints from 0. The pointer is moved to the probe
    // point before the click lands on it, both offset from the panel's HitOrigin.
    const auto press = [&game](int button) {
        const TPoint probe = BlackjackLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = BlackjackLayout().Panel.HitOrigin;
        game.BlackjackMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game.BlackjackMouseDown(platform::MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    };
    // Chip n is the nth tray area, 1-based, clicked two pixels inside its top-left corner.
    const auto chip = [&game](int n) {
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(n - 1));
        game.BlackjackMouseDown(platform::MouseButton::Left, area.Left + 2, area.Top + 2);
    };
    // (200, 300) lies in box 2 and (600, 300) in box 6, as BoxAt's areas show. The "bets=10:0:25"
    // sent below shows chip 3 stakes 10 and chip 4 stakes 25 here.
    game.BlackjackMouseDown(platform::MouseButton::Left, 200, 300);
    chip(3);
    game.BlackjackMouseDown(platform::MouseButton::Left, 600, 300);
    chip(4);
    // Button 3 deals. Button 2 then splits box 6's pair, which leaves hand 6 to play first.
    press(3);
    press(2);
    ASSERT_TRUE(game.Round().Hand(5).Split);
    ASSERT_EQ(game.Round().CurrentHand, 6);
    game.ArrowTick();
    SavePreview(screen, "blackjack-round-in-progress.png");
    // One stand for each of the three hands in play, starting with hand 6. After the third, the
    // dealer draws and the round settles.
    press(4);
    press(4);
    press(4);
    // The stakes total 60: 10 on box 2, 25 on box 6 and 25 more for its split hand.
    EXPECT_EQ(host.Sent,
        (std::vector<std::string> {"start=bj", "bets=10:0:25", "split", "stand", "stand", "stand"}));
    ASSERT_TRUE(game.RoundOver());
    // The dealer's 7, 9 and king bust: all three hands win double their bets.
    EXPECT_EQ(host.Money, WholeUnits(1000 - 60 + 120));
    SavePreview(screen, "blackjack-settled-split.png");
    game.LeaveBlackjack();
}

} // namespace
} // namespace korvella
