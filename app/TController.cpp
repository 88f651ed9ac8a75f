// Screen switching and mouse routing of the screen controller.
#include "app/TController.h"

#include "app/ExitButton.h"

namespace korvella
{

TController* Controller = nullptr;

TController::~TController() = default;

TGameScreen& TController::Game(std::uint8_t type)
{
    if (!IsGameScreen(type)) {
        none_ = {};
        return none_;
    }
    return games_[static_cast<std::size_t>(type - kFirstGame)];
}

void TController::SetScreen(std::uint8_t type)
{
    if (type != kNoScreen && type != kTitleScreen && !IsGameScreen(type))
        return;
    MouseMoveHandler = nullptr;
    MouseDownHandler = nullptr;
    if (type == kNoScreen) {
        ScreenType = kNoScreen;
        return;
    }
    if (type == kTitleScreen) {
        // The type is set first: the title's fade and intro may process input meanwhile, and
        // that input must find the title, not the screen that was left.
        ScreenType = kTitleScreen;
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
    ScreenType = type;
}

void TController::MouseMove(int x, int y)
{
    if (ScreenType == kNoScreen)
        return;
    if (ExitButton)
        ExitButton->MouseMove(x, y);
    if (IsGameScreen(ScreenType) && MouseMoveHandler) {
        const TMoveHandler handler = MouseMoveHandler; // the handler may switch the screen
        handler(x, y);
    }
}

void TController::MouseDown(platform::MouseButton button, platform::ShiftState, int x, int y)
{
    if (ScreenType == kNoScreen)
        return;
    // Taken before the exit button acts: the game's handler gets this press even when the
    // exit button takes the player back to the title with it.
    const bool toGame = IsGameScreen(ScreenType);
    const TDownHandler handler = MouseDownHandler;
    if (ExitButton)
        ExitButton->MouseDown(button, x, y);
    if (toGame && handler)
        handler(button, x, y);
}

void TController::MouseUp(platform::MouseButton, platform::ShiftState, int, int) { }

} // namespace korvella
