// Hands the main window the war table's handlers.
#include "games/cards/war/WarScreen.h"

#include "base/Globals.h"
#include "games/cards/war/War.h"
#include "shell/ClientGameHost.h"

#include <memory>

namespace korvella
{

namespace
{

// The table with the host it stands on; the host goes last.
struct TWarParts {
    explicit TWarParts(TMForm& form)
        : Host(form)
        , Table(Host)
    {
    }
    TClientGameHost Host;
    TWar Table;
};

} // namespace

TGameScreen MakeWarScreen(TMForm& form)
{
    const auto parts = std::make_shared<TWarParts>(form);
    const std::shared_ptr<TWar> table(parts, &parts->Table);
    parts->Host.Tick = [raw = &parts->Table] { raw->ArrowTick(); };
    TGameScreen screen;
    screen.MouseMove = [table](int x, int y) { table->WarMouseMove(x, y); };
    screen.MouseDown
        = [table](platform::MouseButton button, int x, int y) { table->WarMouseDown(button, x, y); };
    screen.Enter = [table] {
        table->EnterWar();
        OnlineFlag = table->Table().Online;
    };
    screen.Leave = [table] { table->LeaveWar(); };
    screen.Busy = [table] { return table->Busy(); };
    return screen;
}

} // namespace korvella
