// Fills the roulette table's host and the wheel's from the running client and hands the main window its
// handlers: the wheel's picture lies over the screen at every flip and the cadencer steps the wheel.
#include "games/machines/roulette/RouletteScreen.h"

#include "app/Globals.h"
#include "app/Language.h"
#include "app/MForm.h"
#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "games/cards/WaitMs.h"
#include "games/machines/roulette/Roulette.h"
#include "games/machines/roulette/RouletteWheel.h"
#include "net/INetModule.h"
#include "platform/core/MessageLoop.h"
#include "toolkit/Fonts.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

#include <memory>

namespace korvella
{

namespace
{

std::string AllText(std::string_view key)
{
    return LanguageTable ? LanguageTable->Get("All", key) : std::string();
}

platform::Bitmap32 ArchivePicture(std::string_view entry)
{
    if (!DataStream)
        throw ArchiveError(std::string(entry) + ": no archive to read from");
    platform::Bitmap32 picture;
    DataStream->LoadPicture(picture, entry);
    return picture;
}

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

// The running client as the roulette table sees it.
class TRouletteClientHost final : public TGameHost
{
public:
    explicit TRouletteClientHost(TMForm& form)
        : form_(form)
    {
    }

    platform::Surface* BackSurface() override
    {
        return form_.DXDraw1.Initialized() ? &form_.DXDraw1.BackSurface() : nullptr;
    }
    platform::Surface* Background() override { return form_.CurrentBackground; }
    void Flip() override
    {
        if (form_.DXDraw1.Initialized())
            form_.DXDraw1.Flip();
    }
    void FadeOut(std::uint32_t ms) override { form_.FadeOut(ms); }
    platform::DecodeResult ReadPicture(std::string_view entry) override
    {
        try {
            return ArchivePicture(entry);
        } catch (const ArchiveError& error) {
            return platform::DecodeResult::Failure(error.what());
        }
    }
    TFonts* Fonts() override { return &korvella::Fonts(); }
    // The pauses of the settlement are skipped in the hidden test mode.
    void Wait(std::uint32_t ms) override
    {
        if (!TestMode)
            WaitMs(ms);
    }
    // Roulette has no game tick: the cadencer drives the wheel.
    void SetGameTick(bool) override { }
    void PlaySound(std::string_view name, TSoundMode mode) override
    {
        if (Sounds)
            Sounds->GetSound(name).Play(static_cast<int>(mode));
    }
    void StopSound(std::string_view name) override { Stop(name); }
    int AnimationSpeed() override { return static_cast<int>(Options.AnimationSpeed); }
    bool MusicOn() override { return korvella::MusicOn; }
    bool VoiceAnnouncements() override { return Options.VoiceAnnouncements != 0; }
    bool LoggedIn() override { return form_.LoggedIn && form_.LoggedIn(); }
    bool SendCommand(const std::string& command) override { return Inet && Inet->SendCommand(command); }
    std::string ReadReply() override { return Inet ? Inet->ReadReply() : std::string(); }
    bool ReplyLost() override { return !Inet || Inet->ReplyLost(); }
    Amount GetAccount() override { return Inet ? Inet->GetAccount() : korvella::Balance; }
    Amount Balance() override { return korvella::Balance; }
    void SetBalance(Amount balance) override { korvella::Balance = balance; }
    void DrawAccount() override { korvella::Fonts().DrawAccount(); }
    std::string Text(std::string_view key) override { return AllText(key); }
    void DrawMessage(std::string_view text) override { korvella::Fonts().DrawMessage(text); }
    // A failed spin leaves the way the exit button does: the cadencer stops, the table is left, the 3D
    // view goes, the title comes back.
    void ReturnToTitle() override { form_.ExitButtonClick(); }

private:
    TMForm& form_;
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
        wheelHost.ReadPicture = ArchivePicture;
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
