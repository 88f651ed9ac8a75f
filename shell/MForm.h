// TMForm: the program's one game window: the drawing component every screen draws on, the
// 50 ms game timer, the background surfaces, input routing, game entry and exit, fades.
#pragma once

#include "archive/names/LobbyEntries.h"
#include "platform/core/DrawingComponent.h"
#include "platform/core/GameWindow.h"
#include "platform/core/GammaRamp.h"
#include "platform/core/MessageLoop.h"
#include "platform/video/Surface.h"
#include "shell/ExitButton.h"
#include "shell/GameScreen.h"
#include "shell/KeyBuffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvella
{

class TMForm
{
public:
    static constexpr int kBackgroundCount = 7; // 0 the title's, 1..6 the game tables
    static constexpr std::uint32_t kGameTickMs = 50;
    static constexpr std::uint32_t kFadeMs = 500;
    // The cadencer ticks often; each game's step works out from the clock what is due.
    static constexpr std::uint32_t kCadencerMs = 10;

    // FormCreate: makes the window (full screen or a centred window as the options say) and
    // the exit button. Nothing is shown until Start. Throws std::runtime_error when there is
    // no display to open a window on.
    TMForm();
    ~TMForm();
    TMForm(const TMForm&) = delete;
    TMForm& operator=(const TMForm&) = delete;

    // Shows the window and initialises the drawing component; its first restore brings up
    // the title screen.
    void Start();
    // Asks the window to close (the title's exit); FormClose runs once it goes ahead.
    void Close() { Window.Close(); }

    // Form and component events.
    void FormClose();
    void FormKeyPress(char& key);
    void DXDraw1Initialize();
    void DXDraw1Finalize();
    void DXDraw1RestoreSurface();
    void DXDraw1MouseMove(platform::ShiftState shift, int x, int y);
    void DXDraw1MouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y);
    void DXDraw1MouseUp(platform::MouseButton button, platform::ShiftState shift, int x, int y);
    void Timer_prcTimer();
    // The 3D cadencer's tick: the current game's 3D step (roulette wheel, slot reels).
    void GLCdnrProgress();
    void DXTimer1Activate();
    void DXTimer1Deactivate();
    // The desktop's display mode changed: tolerated while the allowance lasts, else the end.
    void DisplayChanged();

    // Gives the drawing component back the window's own mouse handlers (after the title's
    // sprite engine let go of them).
    void InstallMouseHandlers();

    // Screen type 4..9: shows the game's table, starts the game and shows the exit button.
    // A game that is not built yet is not entered (false). A failing entry returns to the title.
    bool EnterGameScreen(ScreenType screenType);
    void ExitButtonClick();
    void ReturnToTitle();

    // Background n (1..6) from "pix\fon<n>.jpg" the first time; throws ArchiveError when the
    // picture cannot be read. Index 0 is made at initialisation.
    void LoadBackground(int n);
    // Makes background n current and copies it onto the back surface; nothing for a missing one.
    void ShowBackground(int n);
    platform::Surface* Background(int n);
    void RedrawPanels();
    void ShowVersion();
    // Blocking fades on the gamma ramp; nothing when the component is not ready.
    void FadeOut(std::uint32_t durationMs);
    void FadeIn(std::uint32_t durationMs);

    // The text ShowVersion draws: "version: 1.0.03" for build 1003.
    static std::string VersionText(std::int32_t build);

    platform::GameWindow Window;
    platform::DrawingComponent DXDraw1;
    platform::Surface* CurrentBackground = nullptr;
    platform::GammaRamp SavedGamma = platform::GammaRamp::Identity();
    TExitBtn ExitButton;
    const TKeyBuffer& KeyBuffer() const { return keys_; }
    // The picture the title shows behind its pages.
    std::string TitlePicture = std::string(kTitleStill);
    // The title reports each frame it has shown (the replay's first-frame report).
    void TitleFrameShown()
    {
        if (OnTitleFrame)
            OnTitleFrame();
    }
    std::function<void()> OnTitleFrame;
    // Whether the player is logged in; the client's windows (app/ClientWindows.cpp) answer it from
    // the login page, which lives above the main window.
    std::function<bool()> LoggedIn = [] { return false; };

private:
    std::array<std::unique_ptr<platform::Surface>, kBackgroundCount> backgrounds_ {};
    platform::Surface freshBackground_;
    TKeyBuffer keys_;
    platform::Timer Timer_prc;

public:
    // Runs only while a game with a 3D view is on its screen.
    platform::Timer GLCdnr;

private:
    // The 3D view of the game now on screen goes away with it: no more steps, no overlay.
    void DropGameView();
};

// The main window of the running program; null before it is made and after it is gone.
extern TMForm* MForm;

} // namespace korvella
