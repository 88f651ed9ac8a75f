// Screen switching and mouse routing of the screen controller.
#include "shell/TController.h"

#include "shell/ExitButton.h"

namespace korvella
{

TController* Controller = nullptr;

TController::~TController() = default;

TGameScreen& TController::Game(ScreenType type)
{
    if (!IsGameScreen(type)) {
        none_ = {};
        return none_;
    }
    return games_[static_cast<std::size_t>(type) - static_cast<std::size_t>(kFirstGame)];
}

void TController::SetScreen(ScreenType type)
{
    if (type != ScreenType::None && type != ScreenType::Title && !IsGameScreen(type))
        return;
    MouseMoveHandler = nullptr;
    MouseDownHandler = nullptr;
    if (type == ScreenType::None) {
        ActiveScreen = ScreenType::None;
        return;
    }
    if (type == ScreenType::Title) {
        // The type is set first: the title's fade and intro may process input meanwhile, and
        // that input must find the title, not the screen that was left.
        ActiveScreen = ScreenType::Title;
        if (ExitButton)
            ExitButton->SetShown(false);
        if (title_) {
            title_->ResumeTitle();
        } else if (MakeTitle) {
            title_ = MakeTitle();
            if (title_)
                title_->StartIntro();
        }
        return;
    }
    const TGameScreen& game = Game(type);
    MouseMoveHandler = game.MouseMove;
    MouseDownHandler = game.MouseDown;
    ActiveScreen = type;
}

void TController::MouseMove(int x, int y)
{
    if (ActiveScreen == ScreenType::None)
        return;
    if (ExitButton)
        ExitButton->MouseMove(x, y);
    if (IsGameScreen(ActiveScreen) && MouseMoveHandler) {
        const TMoveHandler handler = MouseMoveHandler; // the handler may switch the screen
        handler(x, y);
    }
}

void TController::MouseDown(platform::MouseButton button, platform::ShiftState, int x, int y)
{
    if (ActiveScreen == ScreenType::None)
        return;
    // Taken before the exit button acts: the game's handler gets this press even when the
    // exit button takes the player back to the title with it.
    const bool toGame = IsGameScreen(ActiveScreen);
    const TDownHandler handler = MouseDownHandler;
    if (ExitButton)
        ExitButton->MouseDown(button, x, y);
    if (toGame && handler)
        handler(button, x, y);
}

void TController::MouseUp(platform::MouseButton, platform::ShiftState, int, int) { }

} // namespace korvella
