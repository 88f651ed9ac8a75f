// Fills the war table's context and link from the running client and hands the main window its handlers.
#include "games/cards/war/WarScreen.h"

#include "app/Globals.h"
#include "app/MForm.h"
#include "games/cards/CardTableClient.h"
#include "games/cards/war/War.h"
#include "net/INetModule.h"
#include "toolkit/Fonts.h"

#include <memory>

namespace korvella
{

namespace
{

TWarLink Link(TMForm& form)
{
    TWarLink link;
    link.ReadReply = [] { return Inet ? Inet->ReadReply() : std::string(); };
    link.ReplyLost = [] { return !Inet || Inet->ReplyLost(); };
    link.GetAccount = []() -> std::optional<Amount> {
        if (!Inet)
            return std::nullopt;
        const Amount account = Inet->GetAccount();
        if (Inet->ReplyLost())
            return std::nullopt;
        return account;
    };
    link.Balance = [] { return Balance; };
    link.SetBalance = [](Amount balance) { Balance = balance; };
    link.DrawAccount = [] { Fonts().DrawAccount(); };
    link.Text = [](std::string_view key) { return AllText(key); };
    link.DrawMessage = [](std::string_view text) { Fonts().DrawMessage(text); };
    link.ReturnToTitle = [&form] { form.ReturnToTitle(); };
    return link;
}

// The main window's tick hook is a plain procedure: it reaches the table through this pointer.
TWar* TickTable = nullptr;

void WarTick()
{
    if (TickTable)
        TickTable->ArrowTick();
}

void SetWarTick(TWar* table)
{
    TickTable = table;
    GameTickHook = table ? &WarTick : nullptr;
    GameTickEnabled = table != nullptr;
}

} // namespace

TGameScreen MakeWarScreen(TMForm& form)
{
    // The context's tick needs the table it belongs to, which exists only once it is made.
    auto self = std::make_shared<TWar*>(nullptr);
    auto setGameTick = [self](bool enabled) { SetWarTick(enabled ? *self : nullptr); };
    auto table = std::make_shared<TWar>(ClientTableContext(form, setGameTick), Link(form));
    *self = table.get();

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
