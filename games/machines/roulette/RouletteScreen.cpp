// Fills the roulette table's host and the wheel's from the running client and hands the main window its
// handlers: the wheel's picture lies over the screen at every flip and the cadencer steps the wheel.
#include "games/machines/roulette/RouletteScreen.h"

#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "base/Globals.h"
#include "games/machines/roulette/Roulette.h"
#include "games/machines/roulette/RouletteWheel.h"
#include "platform/core/MessageLoop.h"
#include "shell/ClientGameHost.h"
#include "shell/MForm.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

#include <memory>

namespace korvella
{

namespace
{

void PlayOnce(std::string_view name)
{
    if (Sounds)
        Sounds->GetSound(name).Play(static_cast<int>(TSoundMode::Once));
}

void Stop(std::string_view name)
{
    if (Sounds)
        Sounds->GetSound(name).Stop();
}

// The client's host, with the two ways roulette differs: the settlement's pauses are skipped in the
// hidden test mode, and a failed spin leaves the way the exit button does (the cadencer stops, the table
// is left, the 3D view goes, the title comes back).
class TRouletteClientHost final : public TClientGameHost
{
public:
    using TClientGameHost::TClientGameHost;

    void Wait(std::uint32_t ms) override
    {
        if (!TestMode)
            TClientGameHost::Wait(ms);
    }
    void ReturnToTitle() override { Form().ExitButtonClick(); }
};

// The table's view of the 3D wheel.
class TWheelLink final : public TRouletteWheelLink
{
public:
    explicit TWheelLink(TRouletteWheel& wheel)
        : wheel_(wheel)
    {
    }
    void LoadTrack() override { wheel_.LoadTrack(); }
    void StartWheelSpin(int number) override { wheel_.StartWheelSpin(number); }

private:
    TRouletteWheel& wheel_;
};

// Table and wheel, made together: the wheel reports the landing to the table and its pictures to the
// window.
struct TRouletteGame {
    explicit TRouletteGame(TMForm& form)
        : host(form)
        , wheel(WheelHost(form))
        , link(wheel)
        , table(host, link)
    {
    }

    TWheelHost WheelHost(TMForm& form)
    {
        TWheelHost wheelHost;
        wheelHost.ReadEntry = [](std::string_view entry) {
            if (!DataStream)
                throw ArchiveError(std::string(entry) + ": no archive to read from");
            const auto bytes = DataStream->GetStream(entry).Bytes();
            return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        };
        wheelHost.ReadPicture = LoadArchivePicture;
        wheelHost.PlaySound = PlayOnce;
        wheelHost.StopSound = Stop;
        wheelHost.Now = [] { return platform::GetTickCount(); };
        wheelHost.TestMode = [] { return TestMode; };
        // The window lays the wheel's picture over the screen at every flip.
        wheelHost.Shown = [&form] {
            if (form.DXDraw1.Initialized())
                form.DXDraw1.Flip();
        };
        wheelHost.Result = [this](int number) { table.RouletteResult(number); };
        return wheelHost;
    }

    TRouletteClientHost host;
    TRouletteWheel wheel;
    TWheelLink link;
    TRoulette table;
};

} // namespace

TGameScreen MakeRouletteScreen(TMForm& form)
{
    auto game = std::make_shared<TRouletteGame>(form);
    TGameScreen screen;
    screen.MouseMove = [game](int x, int y) { game->table.RouletteMouseMove(x, y); };
    screen.MouseDown
        = [game](platform::MouseButton button, int x, int y) { game->table.RouletteClick(button, x, y); };
    screen.Enter = [game] {
        game->wheel.SetupRouletteScene();
        game->wheel.Render();
        game->table.StartRoulette();
        OnlineFlag = game->table.Online();
    };
    screen.Leave = [game] { game->table.LeaveRoulette(); };
    // The exit waits while a spin awaits its number, the ball rolls or the wins are paid.
    screen.Busy = [game] { return game->table.Busy() || game->wheel.Spinning(); };
    screen.View = [game](platform::Surface& surface) { game->wheel.ComposeInto(surface); };
    screen.Progress = [game] { game->wheel.StepWheel(); };
    return screen;
}

} // namespace korvella
