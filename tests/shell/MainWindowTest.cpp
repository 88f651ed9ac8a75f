// The main window headless: start, game entry and exit, the busy hold, keys, fades, closing.
#include "tests/shell/ClientFixture.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvella
{
namespace
{

// A point inside the exit button's area on the main window.
constexpr int kExitX = 760;
constexpr int kExitY = 585;

class FakeTitle final : public TTitleScreen
{
public:
    explicit FakeTitle(std::vector<std::string>& log)
        : log_(log)
    {
    }
    void StartIntro() override { log_.push_back("intro"); }
    void ResumeTitle() override { log_.push_back("resume"); }

private:
    std::vector<std::string>& log_;
};

class MainWindowTest : public ClientFixture
{
protected:
    // Only Blackjack gets Enter, Leave, Busy and MouseDown here; every other game keeps whatever
    // the fixture gave it.
    MainWindowTest()
    {
        Controller->MakeTitle = [this] { return std::make_unique<FakeTitle>(log_); };
        TGameScreen& blackjack = Controller->Game(ScreenType::Blackjack);
        blackjack.Enter = [this] { log_.push_back("enter"); };
        blackjack.Leave = [this] { log_.push_back("leave"); };
        blackjack.Busy = [this] { return busy_; };
        blackjack.MouseDown = [this](platform::MouseButton, int, int) { log_.push_back("down"); };
    }

    std::vector<std::string> log_;
    bool busy_ = false;
};

// Before Start no screen is active (None), so the move and press reach neither the button nor a
// game. Start then builds the title, shows the window and loads background 0 at 800 wide.
TEST_F(MainWindowTest, InputBeforeTheFirstRestoreReachesNobodyThenTheTitleStarts)
{
    Form().ExitButton.SetShown(true);
    Move(kExitX, kExitY);
    Press(kExitX, kExitY);
    EXPECT_FALSE(Form().ExitButton.Highlighted());
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::None);
    Form().ExitButton.SetShown(false);

    Form().Start();
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_EQ(log_, (std::vector<std::string> {"intro"}));
    EXPECT_TRUE(Form().Window.Visible());
    ASSERT_NE(Form().Background(0), nullptr);
    EXPECT_EQ(Form().Background(0)->Width(), 800);
}

// Entering Blackjack makes background 3 current and copies it to the back surface. The exit press
// runs Leave and the title's resume before Blackjack's own MouseDown, which gives the logged
// order.
TEST_F(MainWindowTest, GameScreenShowsItsTableAndTheExitButtonLeadsBack)
{
    Form().Start();
    ASSERT_TRUE(Form().EnterGameScreen(ScreenType::Blackjack));
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Blackjack);
    ASSERT_NE(Form().Background(3), nullptr);
    EXPECT_EQ(Form().CurrentBackground, Form().Background(3));
    EXPECT_EQ(Form().DXDraw1.BackSurface().Pixel(400, 100), Form().Background(3)->Pixel(400, 100));
    EXPECT_TRUE(Form().ExitButton.Shown());

    Move(kExitX, kExitY);
    Press(kExitX, kExitY);
    // The press went to both: the button took the player back, the game saw it too.
    EXPECT_EQ(log_, (std::vector<std::string> {"intro", "enter", "leave", "resume", "down"}));
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_FALSE(Form().ExitButton.Shown());
    EXPECT_EQ(Form().CurrentBackground, Form().Background(0));
}

// While Busy returns true, the exit press leaves Blackjack active and the button shown. After
// busy_ is cleared, the button is still lit from the earlier move, so a press alone leaves the
// game.
TEST_F(MainWindowTest, ExitIsHeldOffWhileTheGameIsBusy)
{
    Form().Start();
    ASSERT_TRUE(Form().EnterGameScreen(ScreenType::Blackjack));
    busy_ = true;
    Move(kExitX, kExitY);
    Press(kExitX, kExitY);
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Blackjack);
    EXPECT_TRUE(Form().ExitButton.Shown()) << "the button is still there";
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "leave"), 0);

    busy_ = false;
    Press(kExitX, kExitY);
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "leave"), 1);
}

// Roulette has no Enter set in this case, and 12 is no screen, so neither is entered. War's Enter
// throws: EnterGameScreen returns false, goes back to the title, enables the disabled window again
// and hides the button.
TEST_F(MainWindowTest, UnbuiltGamesAreNotEnteredAndAFailingEntryReturnsToTheTitle)
{
    Form().Start();
    EXPECT_FALSE(Form().EnterGameScreen(ScreenType::Roulette));
    EXPECT_FALSE(Form().EnterGameScreen(static_cast<ScreenType>(12)));
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);

    Controller->Game(ScreenType::War).Enter = [] { throw std::runtime_error("the table cannot be laid"); };
    Form().Window.SetEnabled(false);
    EXPECT_FALSE(Form().EnterGameScreen(ScreenType::War));
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_TRUE(Form().Window.Enabled());
    EXPECT_FALSE(Form().ExitButton.Shown());
}

// While Roulette is active, each Flip paints its view over the back surface within 256x256, so
// (10, 10) takes the view colour and (300, 10) keeps 0. Leaving turns the cadencer off and removes
// the view, so Progress stops too. A throwing Enter also clears the overlay.
TEST_F(MainWindowTest, AGamesThreeDViewLiesOverItsScreenAndItsCadencerRunsOnlyThere)
{
    constexpr std::uint16_t kViewColour = 0x07E0;
    int steps = 0;
    TGameScreen& wheel = Controller->Game(ScreenType::Roulette);
    wheel.Enter = [] {};
    wheel.Leave = [this] { log_.push_back("leave wheel"); };
    wheel.View = [](platform::Surface& screen) { screen.FillRect({0, 0, 256, 256}, kViewColour); };
    wheel.Progress = [&steps] { ++steps; };
    Form().Start();
    EXPECT_FALSE(Form().GLCdnr.Enabled());
    ASSERT_TRUE(Form().EnterGameScreen(ScreenType::Roulette));
    EXPECT_TRUE(Form().GLCdnr.Enabled());
    // Whatever the screen draws over the view's place, every flip shows the view on top.
    Form().DXDraw1.BackSurface().FillRect({0, 0, 800, 600}, 0);
    Form().DXDraw1.Flip();
    EXPECT_EQ(Form().DXDraw1.BackSurface().Pixel(10, 10), kViewColour);
    EXPECT_EQ(Form().DXDraw1.BackSurface().Pixel(300, 10), 0);
    Form().GLCdnrProgress();
    EXPECT_EQ(steps, 1);

    Move(kExitX, kExitY);
    Press(kExitX, kExitY);
    EXPECT_EQ(Controller->ActiveScreen, ScreenType::Title);
    EXPECT_FALSE(Form().GLCdnr.Enabled());
    Form().DXDraw1.BackSurface().FillRect({0, 0, 800, 600}, 0);
    Form().DXDraw1.Flip();
    EXPECT_EQ(Form().DXDraw1.BackSurface().Pixel(10, 10), 0) << "the view left with its game";
    Form().GLCdnrProgress();
    EXPECT_EQ(steps, 1);

    // A view whose game cannot start goes away with it.
    wheel.Enter = [] { throw std::runtime_error("no OpenGL"); };
    EXPECT_FALSE(Form().EnterGameScreen(ScreenType::Roulette));
    EXPECT_FALSE(Form().GLCdnr.Enabled());
    EXPECT_FALSE(static_cast<bool>(Form().DXDraw1.Overlay));
}

// The access word starts at the 18th key, but the buffer is full after 20, so test mode stays off
// and the buffer holds exactly kCapacity characters.
TEST_F(MainWindowTest, AccessWordSwitchesTheTestModeOnlyAmongTheFirstTwentyKeys)
{
    Type("12345678901234567plumb");
    EXPECT_FALSE(TestMode);
    EXPECT_EQ(Form().KeyBuffer().Text().size(), TKeyBuffer::kCapacity);
}

TEST_F(MainWindowTest, AccessWordInSmallLettersSwitchesTheTestModeOn)
{
    Type("xxplumb");
    EXPECT_TRUE(TestMode);
}

// FadeOut before Start leaves the identity ramp. After Start, a fade-out ends below the saved
// green level, and a fade-in ends exactly on SavedGamma.
TEST_F(MainWindowTest, FadesWorkOnTheShownPictureAndEndOnTheSavedRamp)
{
    Form().FadeOut(30); // not ready yet: nothing happens
    EXPECT_EQ(Form().DXDraw1.GetGammaRamp(), platform::GammaRamp::Identity());
    Form().Start();
    Form().FadeOut(60);
    // How far it got depends on how fast frames are shown; it is darker than the saved ramp.
    EXPECT_LT(Form().DXDraw1.GetGammaRamp().Green[255], Form().SavedGamma.Green[255]);
    Form().FadeIn(60);
    EXPECT_EQ(Form().DXDraw1.GetGammaRamp(), Form().SavedGamma);
}

// The first change uses up the allowance of 1 (down to 0) without closing. The second closes the
// window and sets Closing, after which a press with Blackjack set logs no "down".
TEST_F(MainWindowTest, DisplayChangesEndTheProgramOnceTheAllowanceIsUsed)
{
    Form().Start();
    DisplayChangeAllowance = 1;
    Form().DisplayChanged();
    EXPECT_FALSE(Form().Window.Closing());
    EXPECT_EQ(DisplayChangeAllowance, 0);
    Form().DisplayChanged();
    EXPECT_TRUE(Form().Window.Closing());
    EXPECT_TRUE(Closing);
    // Input after closing reaches nobody.
    Controller->SetScreen(ScreenType::Blackjack);
    Press(100, 100);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "down"), 0);
}

TEST_F(MainWindowTest, GameTickRunsOnlyWhileEnabled)
{
    // A static lets the capture-free lambda reach the counter. It is reset because it keeps its
    // value across runs.
    static int ticks = 0;
    ticks = 0;
    GameTickHook = [] { ++ticks; };
    // This first call comes before GameTickEnabled is set and adds no tick; only the two later
    // calls count.
    Form().Timer_prcTimer();
    GameTickEnabled = true;
    Form().Timer_prcTimer();
    Form().Timer_prcTimer();
    EXPECT_EQ(ticks, 2);
}

// The number splits into thousands, hundreds and the last two digits: 1003 gives 1.0.03 and 1125
// gives 1.1.25.
TEST(MainWindowTextTest, VersionReadsAsThreeParts)
{
    EXPECT_EQ(TMForm::VersionText(1003), "version: 1.0.03");
    EXPECT_EQ(TMForm::VersionText(1125), "version: 1.1.25");
}

} // namespace
} // namespace korvella
