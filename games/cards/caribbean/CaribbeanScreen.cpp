// Hands the main window the Caribbean poker table's handlers.
#include "games/cards/caribbean/CaribbeanScreen.h"

#include "base/Globals.h"
#include "games/cards/caribbean/CPoker.h"
#include "shell/ClientGameHost.h"

#include <memory>

namespace korvella
{

namespace
{

// The table with the host it stands on; the host goes last.
struct TCaribbeanParts {
    explicit TCaribbeanParts(TMForm& form)
        : Host(form)
        , Table(Host)
    {
    }
    TClientGameHost Host;
    TCPoker Table;
};

} // namespace

TGameScreen MakeCaribbeanScreen(TMForm& form)
{
    const auto parts = std::make_shared<TCaribbeanParts>(form);
    const std::shared_ptr<TCPoker> table(parts, &parts->Table);
    TGameScreen screen;
    screen.MouseMove = [table](int x, int y) { table->CaribbeanMouseMove(x, y); };
    screen.MouseDown
        = [table](platform::MouseButton button, int x, int y) { table->CaribbeanMouseDown(button, x, y); };
    screen.Enter = [table] {
        table->EnterCaribbean();
        OnlineFlag = table->Table().Online;
    };
    screen.Leave = [table] { table->LeaveCaribbean(); };
    screen.Busy = [table] { return table->Busy(); };
    return screen;
}

} // namespace korvella
