// TController: the number of the active screen and the routing of the mouse to its owner.
#pragma once

#include "platform/core/Input.h"
#include "shell/GameScreen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace korvella
{

class TExitBtn;

// The screen the controller brings up for screen type 3: started once, resumed afterwards.
class TTitleScreen
{
public:
    virtual ~TTitleScreen() = default;
    virtual void StartIntro() = 0;
    virtual void ResumeTitle() = 0;
};

class TController
{
public:
    using TMoveHandler = std::function<void(int x, int y)>;
    using TDownHandler = std::function<void(platform::MouseButton button, int x, int y)>;

    TController() { SetScreen(ScreenType::None); }
    ~TController();
    TController(const TController&) = delete;
    TController& operator=(const TController&) = delete;

    // Clears both handlers, then: None drops all input; Title resumes the title (making it and
    // starting its intro the first time) and hides the exit button; a game installs that game's
    // handlers. Values outside the enumeration are refused and change nothing.
    void SetScreen(ScreenType type);

    // The exit button sees every move and press first; on a game screen the game's handlers
    // follow, even when the press also triggered the exit button.
    void MouseMove(int x, int y);
    void MouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y);
    // Releases belong to nobody.
    void MouseUp(platform::MouseButton button, platform::ShiftState shift, int x, int y);

    // The game of a game's screen type (the others have none: an empty, unwired entry).
    TGameScreen& Game(ScreenType type);
    static bool IsGameScreen(ScreenType type) { return type >= kFirstGame && type <= kLastGame; }

    // The title, once it has been made.
    TTitleScreen* Title() const { return title_.get(); }
    // Drops the title (the main window's drawing component is going away).
    void DropTitle() { title_.reset(); }

    ScreenType ActiveScreen = ScreenType::None;
    TMoveHandler MouseMoveHandler;
    TDownHandler MouseDownHandler;

    // Set by the main window: its exit button, and how the title is made.
    TExitBtn* ExitButton = nullptr;
    std::function<std::unique_ptr<TTitleScreen>()> MakeTitle;

private:
    static constexpr ScreenType kFirstGame = ScreenType::CaribbeanPoker;
    static constexpr ScreenType kLastGame = ScreenType::War;

    std::array<TGameScreen, static_cast<std::size_t>(kLastGame) - static_cast<std::size_t>(kFirstGame) + 1>
        games_ {};
    TGameScreen none_ {};
    std::unique_ptr<TTitleScreen> title_;
};

// The controller of the running program, alive between start-up and shut-down.
extern TController* Controller;

} // namespace korvella
