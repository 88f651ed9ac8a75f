// Pictures of the blackjack table with the generated art: a round in progress just after a split, and
// the same round settled. Saved as PNGs under the build folder ("cards-preview") to be looked at.
#include "GeneratedTableArt.h"
#include "games/cards/BlackJack.h"
#include "games/cards/Chips.h"
#include "toolkit/Fonts.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace korvella
{
namespace
{

using platform::Surface;
using testing::SavePreview;

TEST(BlackjackPreview, ARoundWithASplitInProgressAndSettled)
{
    const auto pictures = testing::GeneratedTableArt(TTableKind::Blackjack);
    const auto read = [&pictures](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": not generated");
        return it->second;
    };
    Surface background = pictures.at("pix\\fon3.jpg").ToSurface();
    Surface screen {800, 600};
    screen.CopyRect(screen.ClientRect(), background);
    Amount balance = WholeUnits(1000);
    TFonts fonts;
    TFontsContext fontsContext;
    fontsContext.BackSurface = [&screen] { return &screen; };
    fontsContext.CurrentBackground = [&background]() -> const Surface* { return &background; };
    fontsContext.Balance = [&balance] { return balance; };
    fontsContext.LoggedIn = [] { return true; };
    fontsContext.PlayerName = [] { return std::string("ann"); };
    fonts.SetContext(fontsContext);
    fonts.LoadFonts(read);

    std::deque<std::string> replies {"0:bj", "0:H6(8182)H2(T493)H0(71)", "0:H6(A3)H5(T2)", "0:H0(92K1)"};
    std::vector<std::string> sent;
    TCardTableContext context;
    context.BackSurface = [&screen] { return &screen; };
    context.Background = [&background] { return &background; };
    context.Flip = [] {};
    context.ReadPicture = read;
    context.Fonts = &fonts;
    context.Wait = [](std::uint32_t) {};
    context.AnimationSpeed = [] { return 100; };
    context.LoggedIn = [] { return true; };
    context.SendCommand = [&sent](const std::string& command) {
        sent.push_back(command);
        return true;
    };
    TBlackjackLink link;
    link.ReadReply = [&replies] {
        std::string reply = replies.front();
        replies.pop_front();
        return reply;
    };
    link.ReplyLost = [] { return false; };
    link.GetAccount = [&balance] { return balance; };
    link.Balance = [&balance] { return balance; };
    link.SetBalance = [&balance](Amount value) { balance = value; };
    link.DrawAccount = [&fonts] { fonts.DrawAccount(); };
    link.Text = [](std::string_view key) {
        return std::string(key == "inf10" ? "Make your decision" : key == "inf12" ? "Place your bets" : "");
    };
    link.DrawMessage = [&fonts](std::string_view text) { fonts.DrawMessage(text); };

    TBlackJack game(context, link);
    game.EnterBlackjack();
    const auto press = [&game](int button) {
        const TPoint probe = BlackjackLayout().Panel.ProbePoints.at(static_cast<std::size_t>(button - 1));
        const TPoint origin = BlackjackLayout().Panel.HitOrigin;
        game.BlackjackMouseMove(origin.X + probe.X, origin.Y + probe.Y);
        game.BlackjackMouseDown(platform::MouseButton::Left, origin.X + probe.X, origin.Y + probe.Y);
    };
    const auto chip = [&game](int n) {
        const auto& area = kTrayClickAreas.at(static_cast<std::size_t>(n - 1));
        game.BlackjackMouseDown(platform::MouseButton::Left, area.Left + 2, area.Top + 2);
    };
    game.BlackjackMouseDown(platform::MouseButton::Left, 200, 300);
    chip(3);
    game.BlackjackMouseDown(platform::MouseButton::Left, 600, 300);
    chip(4);
    press(3);
    press(2);
    ASSERT_TRUE(game.Round().Hand(5).Split);
    ASSERT_EQ(game.Round().CurrentHand, 6);
    game.ArrowTick();
    SavePreview(screen, "blackjack-round-in-progress.png");
    press(4);
    press(4);
    press(4);
    EXPECT_EQ(
        sent, (std::vector<std::string> {"start=bj", "bets=10:0:25", "split", "stand", "stand", "stand"}));
    ASSERT_TRUE(game.RoundOver());
    // The dealer's 7, 9 and king bust: all three hands win double their bets.
    EXPECT_EQ(balance, WholeUnits(1000 - 60 + 120));
    SavePreview(screen, "blackjack-settled-split.png");
    game.LeaveBlackjack();
}

} // namespace
} // namespace korvella
