// The three card tables inside the whole client, as the program links them, on the archive the
// build makes. Each game is tested alone elsewhere; here they share one binary, where two of them
// once defined the same inline picture name differently and every chip came out black.
#include "games/cards/Chips.h"
#include "games/cards/blackjack/BlackjackScreen.h"
#include "games/cards/caribbean/CaribbeanScreen.h"
#include "games/cards/war/WarScreen.h"
#include "tests/shell/ClientFixture.h"

#include <algorithm>

namespace korvella
{
namespace
{

class QuietTitle final : public TTitleScreen
{
public:
    void StartIntro() override { }
    void ResumeTitle() override { }
};

class CardTableChipsTest : public ClientFixture
{
protected:
    CardTableChipsTest()
    {
        Controller->MakeTitle = [] { return std::make_unique<QuietTitle>(); };
        Controller->Game(ScreenType::Blackjack) = MakeBlackjackScreen(Form());
        Controller->Game(ScreenType::CaribbeanPoker) = MakeCaribbeanScreen(Form());
        Controller->Game(ScreenType::War) = MakeWarScreen(Form());
    }

    ~CardTableChipsTest() override
    {
        // The tables and their hosts stand on the window: they go first.
        for (const ScreenType type : kCardTables)
            Controller->Game(type) = {};
    }

    // The share of nearly black pixels in a small square at the middle of tray chip 1..5.
    double DarkShareOfTrayChip(int chip)
    {
        const TClickArea& area = kTrayClickAreas.at(static_cast<std::size_t>(chip - 1));
        // The chips lie a little below the middle of their click rectangles.
        const int cx = (area.Left + area.Right) / 2;
        const int cy = (area.Top + area.Bottom) / 2 + 3;
        const platform::Surface& screen = Form().DXDraw1.BackSurface();
        int dark = 0;
        int all = 0;
        for (int y = cy - 4; y < cy + 4; ++y) {
            for (int x = cx - 4; x < cx + 4; ++x, ++all) {
                const platform::Color32 c = platform::FromRgb565(screen.Pixel(x, y));
                dark
                    += std::max({platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)}) < 48 ? 1 : 0;
            }
        }
        return static_cast<double>(dark) / all;
    }

    static constexpr std::array<ScreenType, 3> kCardTables {
        ScreenType::Blackjack, ScreenType::CaribbeanPoker, ScreenType::War};
};

TEST_F(CardTableChipsTest, EveryCardTableDrawsItsTrayChipsInTheirColours)
{
    Form().Start();
    for (const ScreenType type : kCardTables) {
        SCOPED_TRACE(static_cast<int>(type));
        ASSERT_TRUE(Form().EnterGameScreen(type));
        // $1, $5, $10 and $25 have light or coloured faces; the $100 chip is black by design.
        for (int chip = 1; chip <= 4; ++chip)
            EXPECT_LT(DarkShareOfTrayChip(chip), 0.3) << "tray chip " << chip << " is drawn black";
        Form().ReturnToTitle();
        ASSERT_EQ(Controller->ActiveScreen, ScreenType::Title);
    }
}

} // namespace
} // namespace korvella
