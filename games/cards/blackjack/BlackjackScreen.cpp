// Fills the blackjack table's contexts from the running client and hands the main window its handlers.
#include "games/cards/BlackjackScreen.h"

#include "app/Globals.h"
#include "games/cards/BlackJack.h"
#include "games/cards/CardTableClient.h"

#include <memory>

namespace korvella
{

namespace
{

// The game tick hook is a plain procedure: it reaches the table entered last.
TBlackJack* TickTable = nullptr;

void BlackjackTick()
{
    if (TickTable)
        TickTable->ArrowTick();
}

} // namespace

TGameScreen MakeBlackjackScreen(TMForm& form)
{
    // The context's tick switch needs the table it belongs to, which exists only once it is made.
    auto self = std::make_shared<TBlackJack*>(nullptr);
    TBlackJack** tickTable = self.get();
    auto setGameTick = [tickTable](bool enabled) {
        TickTable = enabled ? *tickTable : nullptr;
        GameTickHook = enabled ? &BlackjackTick : nullptr;
        GameTickEnabled = enabled;
    };
    auto table = std::make_shared<TBlackJack>(ClientTableContext(form, setGameTick), ClientTableLink(form));
    *self = table.get();

    TGameScreen screen;
    screen.MouseMove = [table](int x, int y) { table->BlackjackMouseMove(x, y); };
    screen.MouseDown
        = [table](platform::MouseButton button, int x, int y) { table->BlackjackMouseDown(button, x, y); };
    screen.Enter = [table, self] {
        table->EnterBlackjack();
        OnlineFlag = table->Table().Online;
    };
    screen.Leave = [table, self] { table->LeaveBlackjack(); };
    screen.Busy = [table] { return table->Busy(); };
    return screen;
}

} // namespace korvella
