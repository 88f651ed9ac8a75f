// Fills the slot machine's host and the reels' picture reader from the running client and hands the main
// window its handlers: the reels' picture lies over the screen at every flip and the cadencer steps the
// machine.
#include "games/machines/slot/SlotScreen.h"

#include "app/Globals.h"
#include "app/Language.h"
#include "app/MForm.h"
#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "games/cards/WaitMs.h"
#include "games/machines/slot/Slot.h"
#include "games/machines/slot/SlotReelView.h"
#include "net/INetModule.h"
#include "platform/core/MessageLoop.h"
#include "toolkit/Fonts.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

#include <memory>
#include <stdexcept>

namespace korvella
{

namespace
{

platform::Bitmap32 ArchivePicture(std::string_view entry)
{
    if (!DataStream)
        throw ArchiveError(std::string(entry) + ": no archive to read from");
    platform::Bitmap32 picture;
    DataStream->LoadPicture(picture, entry);
    return picture;
}

// The running client as the slot machine sees it.
class TSlotClientHost final : public TGameHost
{
public:
    explicit TSlotClientHost(TMForm& form)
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
    // The pauses of the handle and the count are skipped in the hidden test mode.
    void Wait(std::uint32_t ms) override
    {
        if (!TestMode)
            WaitMs(ms);
    }
    // The slot has no game tick: the cadencer drives the reels and the lights.
    void SetGameTick(bool) override { }
    void PlaySound(std::string_view name, TSoundMode mode) override
    {
        if (Sounds)
            Sounds->GetSound(name).Play(static_cast<int>(mode));
    }
    void StopSound(std::string_view name) override
    {
        if (Sounds)
            Sounds->GetSound(name).Stop();
    }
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
    std::string Text(std::string_view key) override
    {
        return LanguageTable ? LanguageTable->Get("All", key) : std::string();
    }
    void DrawMessage(std::string_view text) override { korvella::Fonts().DrawMessage(text); }
    // The machine has already left (a failed command, a start the server did not confirm): the cadencer
    // stops, the reels' view goes and the title comes back, as the exit button would do, without asking the
    // machine again whether it is busy (the action that left is still on the stack).
    void ReturnToTitle() override
    {
        form_.GLCdnr.SetEnabled(false);
        form_.DXDraw1.Overlay = nullptr;
        form_.ReturnToTitle();
    }

private:
    TMForm& form_;
};

// The reels' view as the machine sees it.
class TReelsLink final : public TSlotReelsLink
{
public:
    explicit TReelsLink(TSlotReelView& view)
        : view_(view)
    {
    }
    void Show(const TReelMotion& motion) override { view_.Show(motion); }

private:
    TSlotReelView& view_;
};

struct TSlotGame {
    explicit TSlotGame(TMForm& form)
        : host(form)
        , view(ArchivePicture)
        , link(view)
        , machine(host, link, [] { return platform::GetTickCount(); })
    {
        machine.ShowCaption = [&form](const std::string& caption) { form.Window.SetCaption(caption); };
    }

    TSlotClientHost host;
    TSlotReelView view;
    TReelsLink link;
    TSlot machine;
};

} // namespace

TGameScreen MakeSlotScreen(TMForm& form)
{
    auto game = std::make_shared<TSlotGame>(form);
    TGameScreen screen;
    screen.MouseDown = [game](platform::MouseButton, int x, int y) { game->machine.SlotClick(x, y); };
    screen.Enter = [game] {
        // The reels are drawn once here, before the machine starts: a scene that cannot be built or drawn
        // fails the entry with its error rather than leaving the window waiting for a first picture.
        game->view.SetupSlotScene(game->machine.Motion());
        game->machine.StartSlot();
        // A machine without its pictures, or one the server did not open, has left again: the window goes
        // back to the title.
        if (!game->machine.Entered())
            throw std::runtime_error("the slot machine could not start");
        OnlineFlag = game->machine.Online();
    };
    screen.Leave = [game] { game->machine.LeaveSlot(); };
    screen.Busy = [game] { return game->machine.Busy(); };
    screen.View = [game](platform::Surface& surface) { game->view.ComposeInto(surface); };
    screen.Progress = [game] { game->machine.StepSlot(); };
    return screen;
}

} // namespace korvella
