// Hands the main window the Caribbean poker table's handlers.
#include "games/cards/caribbean/CaribbeanScreen.h"

#include "app/Globals.h"
#include "games/cards/CardTableClient.h"
#include "games/cards/caribbean/CPoker.h"

#include <memory>

namespace korvella
{
TGameScreen MakeCaribbeanScreen(TMForm& form)
{
    auto table = std::make_shared<TCPoker>(ClientTableContext(form), ClientTableLink(form));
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
