// Makes the slot machine's host and the reels' picture reader over the running client and hands the main
// window its handlers: the reels' picture lies over the screen at every flip and the cadencer steps the
// machine.
#include "games/machines/slot/SlotScreen.h"

#include "base/Globals.h"
#include "games/machines/slot/Slot.h"
#include "games/machines/slot/SlotReelView.h"
#include "platform/core/MessageLoop.h"
#include "shell/ClientGameHost.h"
#include "shell/MForm.h"

#include <memory>
#include <stdexcept>

namespace korvella
{

namespace
{

// The client's host, with the two ways the slot machine differs: the pauses of the handle and the count
// are skipped in the hidden test mode, and a machine that has already left (a failed command, a start the
// server did not confirm) stops the cadencer and drops the reels' view before the title comes back, as the
// exit button would do, without asking the machine again whether it is busy (the action that left is still
// on the stack).
class TSlotClientHost final : public TClientGameHost
{
public:
    using TClientGameHost::TClientGameHost;

    void Wait(std::uint32_t ms) override
    {
        if (!TestMode)
            TClientGameHost::Wait(ms);
    }
    void ReturnToTitle() override
    {
        Form().GLCdnr.SetEnabled(false);
        Form().DXDraw1.Overlay = nullptr;
        TClientGameHost::ReturnToTitle();
    }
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
        , view(LoadArchivePicture)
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
