// The main window: creation, surfaces, routing, game screens, fades and closing.
#include "shell/MForm.h"

#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "archive/names/TableEntries.h"
#include "base/Globals.h"
#include "shell/BrowserButton.h"
#include "shell/DisplayModeSwitcher.h"
#include "shell/Fades.h"
#include "shell/TController.h"
#include "toolkit/Fonts.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

namespace korvella
{

TMForm* MForm = nullptr;

namespace
{

constexpr platform::Rect kScreen {0, 0, 800, 600};

platform::WindowOptions MainWindowOptions()
{
    platform::WindowOptions options;
    options.Caption = "Korvella";
    options.FullScreen = Options.FullScreen != 0;
    return options;
}

} // namespace

// Members are built in declaration order, so the window exists before DXDraw1 is made on it; the
// exit button's getters give null until the component is initialised and a background is current,
// so an early Draw does nothing. The game timer is built with true and the cadencer with false;
// only EnterGameScreen turns the cadencer on.
TMForm::TMForm()
    : Window(MainWindowOptions())
    , DXDraw1(Window)
    , ExitButton(
          [this]() -> platform::Surface* { return DXDraw1.Initialized() ? &DXDraw1.BackSurface() : nullptr; },
          [this]() -> const platform::Surface* { return CurrentBackground; })
    , Timer_prc([this] { Timer_prcTimer(); }, kGameTickMs, true)
    , GLCdnr([this] { GLCdnrProgress(); }, kCadencerMs, false)
{
    // An allowance of 100 absorbs the display-change reports that the switch itself raises;
    // afterwards one more change is tolerated.
    if (Window.FullScreen()) {
        // The switch itself reports a display change; that one is expected.
        DisplayChangeAllowance = 100;
        SwitchDisplayMode();
        DisplayChangeAllowance = 1;
    }
    try {
        RegisterBrowserButton();
    } catch (const std::exception&) {
        // The browser button is a convenience; the game runs without it.
    }
    // The error_code overload keeps a failed directory change from throwing out of the
    // constructor.
    if (!ProgramDir.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(ProgramDir, ignored);
    }

    // Mouse up is wired once here; move and down go through InstallMouseHandlers because they are
    // put back later, after the title's sprite engine has held them.
    Window.OnMouseUp = [this](platform::MouseButton b, platform::ShiftState s, int x, int y) {
        DXDraw1MouseUp(b, s, x, y);
    };
    InstallMouseHandlers();
    Window.OnKeyPress = [this](char& key) { FormKeyPress(key); };
    Window.OnActivate = [this] { DXTimer1Activate(); };
    Window.OnDeactivate = [this] { DXTimer1Deactivate(); };
    Window.OnClose = [this] { FormClose(); };
    DXDraw1.OnInitialize = [this] { DXDraw1Initialize(); };
    DXDraw1.OnFinalize = [this] { DXDraw1Finalize(); };
    DXDraw1.OnRestoreSurface = [this] { DXDraw1RestoreSurface(); };

    // Without an open archive the button has no looks and draws only the background; a load
    // failure is logged but does not stop start-up.
    if (DataStream && DataStream->IsOpen()) {
        const std::string problem = ExitButton.LoadPictures(*DataStream);
        if (!problem.empty())
            std::cerr << "korvella: the exit button has no picture: " << problem << "\n";
    }
    ExitButton.OnClick = [this] { ExitButtonClick(); };
    if (Controller)
        Controller->ExitButton = &ExitButton;
}

TMForm::~TMForm()
{
    // Teardown order matters: the game tick stops, the 3D view loses its step and overlay, the
    // title goes while the component it draws on still exists, and the controller's pointer to the
    // button is cleared before the button is destroyed.
    Timer_prc.SetEnabled(false);
    DropGameView();
    if (Controller) {
        // The title draws on our component: it goes before the component does.
        Controller->DropTitle();
        Controller->ExitButton = nullptr;
        Controller->SetScreen(ScreenType::None);
    }
    DXDraw1.Finalize();
}

void TMForm::Start()
{
    Window.Show();
    DXDraw1.Initialize();
}

void TMForm::InstallMouseHandlers()
{
    Window.OnMouseMove = [this](platform::ShiftState s, int x, int y) { DXDraw1MouseMove(s, x, y); };
    Window.OnMouseDown = [this](platform::MouseButton b, platform::ShiftState s, int x, int y) {
        DXDraw1MouseDown(b, s, x, y);
    };
}

void TMForm::FormClose()
{
    // Closing is set once, so the display mode is restored once however often the close event
    // comes; from then on surface restores and mouse events are ignored.
    if (!Closing) {
        Closing = true;
        RestoreDisplayMode();
    }
}

void TMForm::FormKeyPress(char& key)
{
    // The key buffer stops taking characters at 20, so the access word only counts within the
    // first 20 typed; once TestMode is on, typing it again changes nothing.
    if (!keys_.Type(key) || TestMode)
        return;
    TestMode = true;
    if (Sounds) {
        try {
            Sounds->GetSound(SoundNames::v_0).Play(TSound::kOnce);
        } catch (const ArchiveError&) {
            // The test mode does not depend on its announcement.
        }
    }
}

void TMForm::DXDraw1Initialize()
{
    TFontsContext context;
    // The context holds getters rather than values, so the balance, player name and login state
    // are read each time the fonts draw.
    context.BackSurface
        = [this]() -> platform::Surface* { return DXDraw1.Initialized() ? &DXDraw1.BackSurface() : nullptr; };
    context.CurrentBackground = [this]() -> const platform::Surface* { return CurrentBackground; };
    context.Balance = [] { return Balance; };
    context.LoggedIn = [this] { return LoggedIn && LoggedIn(); };
    context.PlayerName = [] { return PlayerName; };
    Fonts().SetContext(std::move(context));
    if (DataStream && DataStream->IsOpen()) {
        const TFontsLoadResult loaded
            = Fonts().LoadFonts([](std::string_view entry) -> platform::DecodeResult {
                  try {
                      platform::Bitmap32 picture;
                      DataStream->LoadPicture(picture, entry);
                      return picture;
                  } catch (const ArchiveError& error) {
                      return platform::DecodeResult::Failure(error.what());
                  }
              });
        if (!loaded.Ok)
            std::cerr << "korvella: some texts cannot be drawn:\n" << loaded.Error;
    }
    // Background 0 is made here at 800x600 rather than read from the archive; CurrentBackground
    // starts on a separate fresh surface, not on background 0.
    backgrounds_[0] = std::make_unique<platform::Surface>(kScreen.Width(), kScreen.Height());
    freshBackground_ = platform::Surface(kScreen.Width(), kScreen.Height());
    CurrentBackground = &freshBackground_;
    // The ramp read here is the one every fade darkens from and the one fading in puts back.
    SavedGamma = DXDraw1.GetGammaRamp();
}

void TMForm::DXDraw1Finalize()
{
    Fonts().FreeFonts();
    for (auto& background : backgrounds_)
        background.reset();
    // The background surfaces are freed, so CurrentBackground is nulled and the exit button's
    // background getter gives null from then on.
    CurrentBackground = nullptr;
}

void TMForm::DXDraw1RestoreSurface()
{
    if (Closing)
        return;
    // A restore redraws the version, name and balance and then flips; the first restore, while the
    // screen is still None, also brings up the title.
    ShowVersion();
    Fonts().DrawPlayerName();
    Fonts().DrawAccount();
    DXDraw1.Flip();
    if (Controller && Controller->ActiveScreen == ScreenType::None)
        Controller->SetScreen(ScreenType::Title);
}

void TMForm::DXDraw1MouseMove(platform::ShiftState, int x, int y)
{
    // Input is dropped while closing or before any screen is up, so a click during start-up or
    // shutdown reaches no game.
    if (Closing || !Controller || Controller->ActiveScreen == ScreenType::None)
        return;
    Controller->MouseMove(x, y);
}

void TMForm::DXDraw1MouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y)
{
    if (Closing || !Controller || Controller->ActiveScreen == ScreenType::None)
        return;
    Controller->MouseDown(button, shift, x, y);
}

void TMForm::DXDraw1MouseUp(platform::MouseButton button, platform::ShiftState shift, int x, int y)
{
    if (Closing || !Controller || Controller->ActiveScreen == ScreenType::None)
        return;
    Controller->MouseUp(button, shift, x, y);
}

void TMForm::Timer_prcTimer()
{
    if (GameTickEnabled && GameTickHook)
        GameTickHook();
}

void TMForm::GLCdnrProgress()
{
    if (!Controller || !TController::IsGameScreen(Controller->ActiveScreen))
        return;
    const TGameScreen& game = Controller->Game(Controller->ActiveScreen);
    if (game.Progress)
        game.Progress();
}

void TMForm::DropGameView()
{
    GLCdnr.SetEnabled(false);
    DXDraw1.Overlay = nullptr;
}

void TMForm::DXTimer1Activate()
{
    if (Sounds)
        Sounds->ResumeAll();
}

void TMForm::DXTimer1Deactivate()
{
    if (Sounds)
        Sounds->PauseAll();
}

void TMForm::DisplayChanged()
{
    // With an allowance of 1, the first change lowers it to 0 and the second closes the window.
    if (DisplayChangeAllowance <= 0)
        Close();
    else
        --DisplayChangeAllowance;
}

bool TMForm::EnterGameScreen(ScreenType screenType)
{
    if (!Controller || !TController::IsGameScreen(screenType) || !Controller->Game(screenType).Wired())
        return false;
    // The game tables' backgrounds are numbered 1..6 in screen type order.
    const int table = static_cast<int>(screenType) - static_cast<int>(ScreenType::Title);
    // Caribbean poker (4) gets table 1 and War (9) gets table 6; the entry is copied, so its
    // handlers stay fixed for this call.
    const TGameScreen game = Controller->Game(screenType);
    // The screen is switched before anything can throw, which is why the failure path sets it back
    // to the title.
    Controller->SetScreen(screenType);
    try {
        LoadBackground(table);
        ShowBackground(table);
        DXDraw1.Overlay = game.View;
        game.Enter();
        ExitButton.SetShown(true);
        RedrawPanels();
        GLCdnr.SetEnabled(static_cast<bool>(game.Progress));
    } catch (const std::exception& error) {
        // A game that cannot start leaves the player in the lobby, not on half a table.
        std::cerr << "korvella: the game cannot start: " << error.what() << "\n";
        // The rollback undoes each step that may have run: overlay and cadencer, the window's
        // enabled state, the exit button and the table background.
        DropGameView();
        Window.SetEnabled(true);
        ExitButton.SetShown(false);
        ShowBackground(0);
        Controller->SetScreen(ScreenType::Title);
        return false;
    }
    return true;
}

void TMForm::ExitButtonClick()
{
    if (!Controller)
        return;
    const TGameScreen game = Controller->Game(Controller->ActiveScreen);
    // MouseDown hid the button before calling here, so a busy game gets it shown again and nothing
    // else happens.
    if (game.Busy && game.Busy()) {
        ExitButton.SetShown(true);
        return;
    }
    // The cadencer stops before Leave, so no 3D step runs while the game leaves.
    GLCdnr.SetEnabled(false);
    if (game.Leave)
        game.Leave();
    DropGameView();
    ReturnToTitle();
}

void TMForm::ReturnToTitle()
{
    // The title background becomes current before the button hides, so the button's area is
    // restored from it.
    ShowBackground(0);
    ExitButton.SetShown(false);
    RedrawPanels();
    if (Controller)
        Controller->SetScreen(ScreenType::Title);
}

void TMForm::LoadBackground(int n)
{
    // Each background is loaded once and kept: an index out of range or already filled returns at
    // once, so index 0 from initialisation is never read from the archive.
    if (n < 0 || n >= kBackgroundCount || backgrounds_[static_cast<std::size_t>(n)])
        return;
    if (!DataStream)
        throw ArchiveError("no archive to read the table picture from");
    const platform::Bitmap32& picture = DataStream->GetJpeg(BackgroundPicture(n));
    backgrounds_[static_cast<std::size_t>(n)] = std::make_unique<platform::Surface>(picture.ToSurface());
}

platform::Surface* TMForm::Background(int n)
{
    if (n < 0 || n >= kBackgroundCount)
        return nullptr;
    return backgrounds_[static_cast<std::size_t>(n)].get();
}

void TMForm::ShowBackground(int n)
{
    platform::Surface* background = Background(n);
    // A background not loaded yet leaves CurrentBackground and the screen as they were.
    if (!background)
        return;
    CurrentBackground = background;
    if (DXDraw1.Initialized())
        DXDraw1.BackSurface().Draw(0, 0, *background, kScreen, false);
}

void TMForm::RedrawPanels()
{
    Fonts().DrawAccount();
    Fonts().DrawPlayerName();
    ExitButton.Draw();
    if (DXDraw1.Initialized())
        DXDraw1.Flip();
}

std::string TMForm::VersionText(std::int32_t build)
{
    const std::string digits = std::to_string(build);
    // Build 1003 gives "1003": the first digit is dropped, digit 1 gives "0" and digits 2..3 give
    // "03", so the result is "version: 1.0.03"; any other length, such as 12345, prints as
    // "version: 12345".
    if (digits.size() != 4)
        return "version: " + digits;
    return "version: 1." + digits.substr(1, 1) + "." + digits.substr(2, 2);
}

void TMForm::ShowVersion()
{
    if (DXDraw1.Initialized())
        Fonts().DrawTableText(695, 492, DXDraw1.BackSurface(), VersionText(ClientBuild));
}

namespace
{

TFadeDevice FadeDeviceOf(platform::DrawingComponent& component)
{
    TFadeDevice device;
    // The device captures the component by reference, so it is used only within the fade call that
    // built it; sleeping 1 ms between clock checks keeps the loop from spinning.
    device.Now = [] { return platform::GetTickCount(); };
    device.Apply = [&component](const platform::GammaRamp& ramp) { component.SetGammaRamp(ramp); };
    device.Pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    return device;
}

} // namespace

void TMForm::FadeOut(std::uint32_t durationMs)
{
    // Both fades block for the whole duration and need gamma control; without it they do nothing.
    if (DXDraw1.Initialized() && DXDraw1.HasGammaControl())
        RunFade(FadeDeviceOf(DXDraw1), SavedGamma, false, durationMs);
}

void TMForm::FadeIn(std::uint32_t durationMs)
{
    if (DXDraw1.Initialized() && DXDraw1.HasGammaControl())
        RunFade(FadeDeviceOf(DXDraw1), SavedGamma, true, durationMs);
}

} // namespace korvella
