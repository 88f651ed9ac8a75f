// The video poker machine over the client's host, handed to the main window as its handlers.
#include "games/machines/vpoker/VpokerScreen.h"

#include "base/Globals.h"
#include "games/machines/vpoker/Vpoker.h"
#include "shell/ClientGameHost.h"

#include <memory>

namespace korvella
{

namespace
{

// The machine with the host it stands on; the host goes last.
struct TVpokerScreenParts {
    explicit TVpokerScreenParts(TMForm& form)
        : Host(form)
        , Machine(Host)
    {
        Host.Tick = [this] { Machine.VideoPokerTick(); };
    }
    TClientGameHost Host;
    TVpoker Machine;
};

} // namespace

TGameScreen MakeVpokerScreen(TMForm& form)
{
    const auto parts = std::make_shared<TVpokerScreenParts>(form);
    const std::shared_ptr<TVpoker> machine(parts, &parts->Machine);

    TGameScreen screen;
    // The machine has no use for mouse moves, and looks at no mouse button.
    screen.MouseDown = [machine](platform::MouseButton, int x, int y) { machine->VideoPokerClick(x, y); };
    screen.Enter = [machine] {
        machine->StartVideoPoker();
        OnlineFlag = machine->Online();
    };
    screen.Leave = [machine] { machine->LeaveVideoPoker(); };
    screen.Busy = [machine] { return machine->Busy(); };
    return screen;
}

} // namespace korvella
