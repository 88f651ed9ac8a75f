// TController: the number of the active screen and the routing of the mouse to its owner.
#pragma once

#include "app/GameScreen.h"
#include "platform/core/Input.h"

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
    static constexpr std::uint8_t kNoScreen = 0;
    static constexpr std::uint8_t kTitleScreen = 3;
    static constexpr std::uint8_t kFirstGame = 4; // Caribbean poker
    static constexpr std::uint8_t kLastGame = 9; // war

    using TMoveHandler = std::function<void(int x, int y)>;
    using TDownHandler = std::function<void(platform::MouseButton button, int x, int y)>;

    TController() { SetScreen(kNoScreen); }
    ~TController();
    TController(const TController&) = delete;
    TController& operator=(const TController&) = delete;

    // Clears both handlers, then: 0 drops all input; 3 resumes the title (making it and
    // starting its intro the first time) and hides the exit button; 4..9 install that game's
    // handlers. Other values are refused and change nothing.
    void SetScreen(std::uint8_t type);

    // The exit button sees every move and press first; on a game screen the game's handlers
    // follow, even when the press also triggered the exit button.
    void MouseMove(int x, int y);
    void MouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y);
    // Releases belong to nobody.
    void MouseUp(platform::MouseButton button, platform::ShiftState shift, int x, int y);

    // The game of screen type 4..9 (the others have none: an empty, unwired entry).
    TGameScreen& Game(std::uint8_t type);
    static bool IsGameScreen(std::uint8_t type) { return type >= kFirstGame && type <= kLastGame; }

    // The title, once it has been made.
    TTitleScreen* Title() const { return title_.get(); }
    // Drops the title (the main window's drawing component is going away).
    void DropTitle() { title_.reset(); }

    std::uint8_t ScreenType = kNoScreen;
    TMoveHandler MouseMoveHandler;
    TDownHandler MouseDownHandler;

    // Set by the main window: its exit button, and how the title is made.
    TExitBtn* ExitButton = nullptr;
    std::function<std::unique_ptr<TTitleScreen>()> MakeTitle;

private:
    std::array<TGameScreen, kLastGame - kFirstGame + 1> games_ {};
    TGameScreen none_ {};
    std::unique_ptr<TTitleScreen> title_;
};

// The controller of the running program, alive between start-up and shut-down.
extern TController* Controller;

} // namespace korvella
