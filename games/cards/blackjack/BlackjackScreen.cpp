// Hands the main window the blackjack table's handlers.
#include "games/cards/blackjack/BlackjackScreen.h"

#include "base/Globals.h"
#include "games/cards/blackjack/BlackJack.h"
#include "shell/ClientGameHost.h"

#include <memory>

namespace korvella
{

namespace
{

// The table with the host it stands on; the host goes last.
struct TBlackjackParts {
    explicit TBlackjackParts(TMForm& form)
        : Host(form)
        , Table(Host)
    {
    }
    TClientGameHost Host;
    TBlackJack Table;
};

} // namespace

TGameScreen MakeBlackjackScreen(TMForm& form)
{
    const auto parts = std::make_shared<TBlackjackParts>(form);
    const std::shared_ptr<TBlackJack> table(parts, &parts->Table);
    parts->Host.Tick = [raw = &parts->Table] { raw->ArrowTick(); };
    TGameScreen screen;
    screen.MouseMove = [table](int x, int y) { table->BlackjackMouseMove(x, y); };
    screen.MouseDown
        = [table](platform::MouseButton button, int x, int y) { table->BlackjackMouseDown(button, x, y); };
    screen.Enter = [table] {
        table->EnterBlackjack();
        OnlineFlag = table->Table().Online;
    };
    screen.Leave = [table] { table->LeaveBlackjack(); };
    screen.Busy = [table] { return table->Busy(); };
    return screen;
}

} // namespace korvella
