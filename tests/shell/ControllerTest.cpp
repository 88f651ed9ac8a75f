// Screen switching and mouse routing of the controller, with the exit button on real surfaces.
#include "shell/ExitButton.h"
#include "shell/TController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvella
{
namespace
{

using platform::MouseButton;
using platform::ShiftState;

// (760, 590) lies inside the exit button: the bounds check further down lights it for x 729 to 790
// and y 571 to 611.
constexpr int kInsideX = 760;
constexpr int kInsideY = 590;

// Writes "intro" or "resume" into the fixture's log, so one vector shows the order of title calls
// and game handler calls.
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

class ControllerTest : public ::testing::Test
{
protected:
    // back_ and background_ are declared before exitButton_, so both surfaces exist when the
    // button is built; the lambdas hand it pointers to them.
    ControllerTest()
        : exitButton_([this] { return &back_; }, [this] { return &background_; })
    {
        // The marker colour lets the hide check tell pixels restored from the background apart
        // from the cleared back surface.
        background_.Fill(0x1234);
        controller_.ExitButton = &exitButton_;
        controller_.MakeTitle = [this] { return std::make_unique<FakeTitle>(log_); };
        exitButton_.OnClick = [this] { log_.push_back("exit"); };
        // Values 4 to 9 cover the six game screens. Each logs its number, so a Blackjack press
        // reads "down6 760,590" and a CaribbeanPoker press reads "down4 ...".
        for (int number = 4; number <= 9; ++number) {
            const auto type = static_cast<ScreenType>(number);
            TGameScreen& game = controller_.Game(type);
            const std::string name = std::to_string(number);
            game.Enter = [] {};
            // The two machines get no MouseMove handler, so a move on them can only reach the exit
            // button.
            if (type != ScreenType::VideoPoker && type != ScreenType::SlotMachine)
                game.MouseMove = [this, name](int x, int y) {
                    log_.push_back("move" + name + " " + std::to_string(x) + "," + std::to_string(y));
                };
            game.MouseDown = [this, name](MouseButton, int x, int y) {
                log_.push_back("down" + name + " " + std::to_string(x) + "," + std::to_string(y));
            };
        }
    }

    // The button draws on back_ and restores its area from background_.
    platform::Surface back_ {800, 604};
    platform::Surface background_ {800, 600};
    TExitBtn exitButton_;
    TController controller_;
    std::vector<std::string> log_;
};

// With no screen set, the controller passes neither the move nor the press to the button. It stays
// unlit and shown, and no handler logs anything.
TEST_F(ControllerTest, NoScreenDropsAllInputEvenForTheExitButton)
{
    exitButton_.SetShown(true);
    controller_.MouseMove(kInsideX, kInsideY);
    controller_.MouseDown(MouseButton::Left, ShiftState::Left, kInsideX, kInsideY);
    EXPECT_FALSE(exitButton_.Highlighted());
    EXPECT_TRUE(exitButton_.Shown());
    EXPECT_TRUE(log_.empty());
}

// MakeTitle runs only on the first visit ("intro"). The return from Blackjack reuses that title
// ("resume"). The title installs no move handler, and its presses reach no game, so the log stays
// at two entries.
TEST_F(ControllerTest, TitleIsMadeOnceThenResumed)
{
    controller_.SetScreen(ScreenType::Title);
    controller_.SetScreen(ScreenType::Blackjack);
    controller_.SetScreen(ScreenType::Title);
    EXPECT_EQ(log_, (std::vector<std::string> {"intro", "resume"}));
    EXPECT_EQ(controller_.ActiveScreen, ScreenType::Title);
    EXPECT_FALSE(controller_.MouseMoveHandler);
    // On the title the game handlers get nothing.
    controller_.MouseDown(MouseButton::Left, ShiftState::Left, 10, 10);
    EXPECT_EQ(log_.size(), 2u);
}

// The move lights the button and also reaches game 6. On the press the button's OnClick runs first
// ("exit") and hides the button; the game's MouseDown still receives the same press afterwards.
TEST_F(ControllerTest, ExitClickReachesTheButtonAndTheGame)
{
    controller_.SetScreen(ScreenType::Blackjack);
    exitButton_.SetShown(true);
    controller_.MouseMove(kInsideX, kInsideY);
    ASSERT_TRUE(exitButton_.Highlighted());
    controller_.MouseDown(MouseButton::Left, ShiftState::Left, kInsideX, kInsideY);
    EXPECT_EQ(log_, (std::vector<std::string> {"move6 760,590", "exit", "down6 760,590"}));
    EXPECT_FALSE(exitButton_.Shown());
}

// The log is cleared for each machine, so the single entry at the end is that machine's own press.
// Moving in and out toggles the highlight without logging anything.
TEST_F(ControllerTest, MachinesTakeNoMovesSoMovingOnlyLightsTheExitButton)
{
    for (const ScreenType type : {ScreenType::VideoPoker, ScreenType::SlotMachine}) {
        log_.clear();
        controller_.SetScreen(type);
        exitButton_.SetShown(true);
        controller_.MouseMove(kInsideX, kInsideY);
        EXPECT_TRUE(exitButton_.Highlighted()) << static_cast<int>(type);
        controller_.MouseMove(100, 100);
        EXPECT_FALSE(exitButton_.Highlighted()) << static_cast<int>(type);
        EXPECT_TRUE(log_.empty()) << static_cast<int>(type);
        controller_.MouseDown(MouseButton::Left, ShiftState::Left, 100, 100);
        EXPECT_EQ(log_.size(), 1u) << "presses still reach the machine";
    }
}

// The cases trace the lit area: x 728 is unlit, 729 through 790 are lit and 791 is unlit; along y,
// 571 through 611 are lit and 570 and 612 are not.
TEST_F(ControllerTest, ExitButtonBoundsAreExclusiveAndItDrawsOverTheBackground)
{
    exitButton_.SetShown(true);
    const struct {
        int X, Y;
        bool Lit;
    } points[] = {{728, 590, false}, {729, 590, true}, {790, 590, true}, {791, 590, false}, {760, 570, false},
        {760, 571, true}, {760, 611, true}, {760, 612, false}};
    for (const auto& p : points) {
        exitButton_.MouseMove(p.X, p.Y);
        EXPECT_EQ(exitButton_.Highlighted(), p.Lit) << p.X << "," << p.Y;
    }
    // Without pictures the button only restores its area from the background.
    back_.Fill(0);
    exitButton_.SetShown(false);
    EXPECT_EQ(back_.Pixel(750, 580), 0x1234);
    EXPECT_EQ(back_.Pixel(700, 580), 0);
}

// The first press arrives while the button is hidden; the second arrives while it is shown but
// unlit, because no move came first. Only game 4 logs both presses, and the button stays shown.
TEST_F(ControllerTest, HiddenOrUnlitButtonIgnoresPresses)
{
    controller_.SetScreen(ScreenType::CaribbeanPoker);
    controller_.MouseDown(MouseButton::Left, ShiftState::Left, kInsideX, kInsideY); // hidden
    exitButton_.SetShown(true);
    controller_.MouseDown(MouseButton::Left, ShiftState::Left, kInsideX, kInsideY); // not lit yet
    EXPECT_EQ(log_, (std::vector<std::string> {"down4 760,590", "down4 760,590"}));
    EXPECT_TRUE(exitButton_.Shown());
}

// None of 1, 2, 10 or 255 is a known screen. SetScreen keeps Blackjack active with its handlers in
// place, and Game() for those values reports nothing wired.
TEST_F(ControllerTest, UnknownScreenTypesChangeNothing)
{
    controller_.SetScreen(ScreenType::Blackjack);
    for (const int number : {1, 2, 10, 255}) {
        const auto type = static_cast<ScreenType>(number);
        controller_.SetScreen(type);
        EXPECT_EQ(controller_.ActiveScreen, ScreenType::Blackjack) << static_cast<int>(type);
        EXPECT_TRUE(controller_.MouseDownHandler) << static_cast<int>(type);
        EXPECT_FALSE(controller_.Game(type).Wired()) << static_cast<int>(type);
    }
}

// MouseUp is handed to no game handler, so the log stays empty even with War active.
TEST_F(ControllerTest, ReleasesAreRoutedToNobody)
{
    controller_.SetScreen(ScreenType::War);
    controller_.MouseUp(MouseButton::Left, ShiftState::None, 5, 5);
    EXPECT_TRUE(log_.empty());
}

} // namespace
} // namespace korvella
