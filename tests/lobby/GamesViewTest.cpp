// The games chooser headless: its background, hover rows, clicks and entering a game.
#include "platform/video/PictureItem.h"
#include "shell/Language.h"
#include "tests/lobby/TitleFixture.h"
#include "toolkit/DXButton.h"

#include <vector>

namespace korvella
{
namespace
{

class GamesViewTest : public TitleFixture
{
protected:
    // Runs the title up to the chooser tick. The view is fetched only after the chooser is shown;
    // if ASSERT_TRUE fails it returns early and view_ stays null.
    void StartOnChooser()
    {
        Start();
        Ticks(TTitle::kChooserTick);
        ASSERT_TRUE(ChooserShown());
        view_ = title_->GamesView();
    }
    TGamesView* view_ = nullptr;
};

// Draws the static background on its own, without the fixture. It checks the 470 by 445 size and
// probes pixels on the separators and frames. (5,149) is a dot while (6,149) is fill. (9,9) and
// (10,10) are gold but (11,11) is fill.
TEST(GamesViewBackgroundTest, DottedSeparatorsAndDoubleFramesAreWhereTheyBelong)
{
    platform::PictureItem item;
    TGamesView::DrawBackground(item);
    ASSERT_EQ(item.Width(), 470);
    ASSERT_EQ(item.Height(), 445);
    const platform::Bitmap32& b = item.Picture();
    const platform::Color32 fill = platform::MakeColor32(0, 14, 82);
    const platform::Color32 dots = platform::MakeColor32(255, 255, 0);
    const platform::Color32 gold = platform::MakeColor32(255, 200, 0);
    EXPECT_EQ(b.Pixel(0, 0), fill);
    EXPECT_EQ(b.Pixel(5, 149), dots);
    EXPECT_EQ(b.Pixel(6, 149), fill) << "the line is dotted";
    EXPECT_EQ(b.Pixel(235, 5), dots);
    EXPECT_EQ(b.Pixel(9, 9), gold);
    EXPECT_EQ(b.Pixel(10, 10), gold);
    EXPECT_EQ(b.Pixel(11, 11), fill);
    EXPECT_EQ(b.Pixel(237 + 223, 300 + 135), gold);
}

TEST_F(GamesViewTest, ButtonsTakeTheirHotRowOnHoverAndKeepItPressed)
{
    StartOnChooser();
    // PatternIndex selects the picture row: 0 when idle, 1 when hot. A press leaves it at 1, and
    // moving to another button returns it to 0.
    TDXButton& roulette = *view_->Buttons[1];
    EXPECT_EQ(roulette.PatternIndex(), 0);
    Move(GameX(1), GameY(1));
    EXPECT_EQ(roulette.PatternIndex(), 1);
    Press(GameX(1), GameY(1));
    EXPECT_EQ(roulette.PatternIndex(), 1) << "there is no pressed row";
    Move(GameX(0), GameY(0));
    EXPECT_EQ(roulette.PatternIndex(), 0);
}

TEST_F(GamesViewTest, SeparatorsAndFramesBetweenButtonsSelectNothing)
{
    StartOnChooser();
    std::vector<int> chosen;
    view_->OnGameSelect = [&chosen](int game) { chosen.push_back(game); };
    const int left = TGamesView::kLeft;
    const int top = TGamesView::kTop;
    // These points fall on a separator, a frame and the margins, relative to the view's left and
    // top. Clicking on any of them must not call OnGameSelect.
    for (const auto& [x, y] :
        {std::pair {left + 235, top + 60}, std::pair {left + 100, top + 149}, std::pair {left + 9, top + 9},
            std::pair {left + 230, top + 300}, std::pair {left + 460, top + 440}})
        Click(x, y);
    EXPECT_TRUE(chosen.empty());
    // Clicking button index 4 reports game 5, so the number handed to OnGameSelect is one more
    // than the button index.
    Click(GameX(4), GameY(4));
    EXPECT_EQ(chosen, (std::vector<int> {5}));
}

TEST_F(GamesViewTest, LanguageSwitchReCaptionsTheSixButtons)
{
    StartOnChooser();
    LanguageTable->SetLanguage(TLanguage::kRussian);
    // After the switch, each button's caption must equal the Title section's gb<n> entry. The
    // check on button 0 rules out every entry being empty.
    for (int n = 0; n < TGamesView::kGameCount; ++n)
        EXPECT_EQ(view_->Buttons[static_cast<std::size_t>(n)]->Caption,
            LanguageTable->Get("Title", "gb" + std::to_string(n)));
    EXPECT_NE(view_->Buttons[0]->Caption, "");
}

TEST_F(GamesViewTest, GameNotBuiltYetKeepsThePlayerInTheLobby)
{
    StartOnChooser();
    // No Enter handler is installed for this game. The click therefore leaves Title as the active
    // screen, and the title keeps drawing on DXDraw1.
    Click(GameX(2), GameY(2));
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_EQ(title_->Engine.DrawingComponent(), &Form().DXDraw1);
}

TEST_F(GamesViewTest, ChosenGameIsEnteredAndTheTitleResumesWhereItWas)
{
    StartOnChooser();
    int entered = 0;
    Controller->Game(ScreenType::Blackjack).Enter = [&entered] { ++entered; };
    Click(GameX(2), GameY(2)); // blackjack: game 3, screen type 6
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Blackjack);
    EXPECT_EQ(title_->Engine.DrawingComponent(), nullptr) << "the title let go of the screen";
    // Menu clicks now reach the game's screen, not the title.
    Click(MenuX(0), kMenuY);
    EXPECT_EQ(title_->CurrentPage, TTitle::kGamesPage);

    // Moving and pressing at (760, 585) returns to the title. It must resume on the games page
    // with IntroCounter still at the chooser tick.
    Move(760, 585);
    Press(760, 585);
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_EQ(title_->Engine.DrawingComponent(), &Form().DXDraw1);
    EXPECT_EQ(title_->CurrentPage, TTitle::kGamesPage);
    EXPECT_EQ(title_->IntroCounter, TTitle::kChooserTick) << "the intro does not replay";
    EXPECT_TRUE(ChooserShown());
}

} // namespace
} // namespace korvella
