// Fills the blackjack table's contexts from the running client and hands the main window its handlers.
#include "games/cards/BlackjackScreen.h"

#include "app/Globals.h"
#include "app/Language.h"
#include "app/MForm.h"
#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "games/cards/BlackJack.h"
#include "net/INetModule.h"
#include "toolkit/Fonts.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

#include <memory>

namespace korvella
{

namespace
{

// The game tick hook is a plain procedure: it reaches the table entered last.
TBlackJack* TickTable = nullptr;

void BlackjackTick()
{
    // No table is registered while the tick is off, so the hook then does nothing.
    if (TickTable)
        TickTable->ArrowTick();
}

std::string AllText(std::string_view key)
{
    // Empty when no language table is loaded.
    return LanguageTable ? LanguageTable->Get("All", key) : std::string();
}

// Every lambda that captures form holds it by reference, so form must outlive the table. self is
// read only when SetGameTick runs, after the table has been stored in it.
TCardTableContext TableContext(TMForm& form, TBlackJack** self)
{
    TCardTableContext context;
    context.BackSurface = [&form]() -> platform::Surface* {
        // Null until DirectDraw is initialized; Flip below skips in the same case.
        return form.DXDraw1.Initialized() ? &form.DXDraw1.BackSurface() : nullptr;
    };
    context.Background = [&form] { return form.CurrentBackground; };
    context.Flip = [&form] {
        if (form.DXDraw1.Initialized())
            form.DXDraw1.Flip();
    };
    // Archive errors come back as a failed result. Other exceptions pass through.
    context.ReadPicture = [](std::string_view entry) -> platform::DecodeResult {
        if (!DataStream)
            return platform::DecodeResult::Failure(std::string(entry) + ": no archive to read from");
        try {
            platform::Bitmap32 picture;
            DataStream->LoadPicture(picture, entry);
            return picture;
        } catch (const ArchiveError& error) {
            return platform::DecodeResult::Failure(error.what());
        }
    };
    context.PlaySound = [](std::string_view name, int mode) {
        if (Sounds)
            Sounds->GetSound(name).Play(mode);
    };
    context.StopSound = [](std::string_view name) {
        if (Sounds)
            Sounds->GetSound(name).Stop();
    };
    context.AnimationSpeed = [] { return static_cast<int>(Options.AnimationSpeed); };
    context.CardShadows = [] { return Options.CardShadows != 0; };
    context.SmoothCards = [] { return Options.SmoothCards != 0; };
    context.MusicOn = [] { return MusicOn; };
    context.Fonts = &Fonts();
    // False when the form has no LoggedIn handler set.
    context.LoggedIn = [&form] { return form.LoggedIn && form.LoggedIn(); };
    context.SendCommand = [](const std::string& command) { return Inet && Inet->SendCommand(command); };
    // Turning the tick on sets the table, the hook and the flag together. Turning it off clears
    // all three.
    context.SetGameTick = [self](bool enabled) {
        TickTable = enabled ? *self : nullptr;
        GameTickHook = enabled ? &BlackjackTick : nullptr;
        GameTickEnabled = enabled;
    };
    context.ShowLeaveMessage = [] { Fonts().DrawMessage(AllText("inf8")); };
    context.FadeOut = [&form](std::uint32_t ms) { form.FadeOut(ms); };
    return context;
}

TBlackjackLink Link(TMForm& form)
{
    TBlackjackLink link;
    link.ReadReply = [] { return Inet ? Inet->ReadReply() : std::string(); };
    // Reported as lost when there is no network module.
    link.ReplyLost = [] { return !Inet || Inet->ReplyLost(); };
    // Without a network module the account is the local balance.
    link.GetAccount = [] { return Inet ? Inet->GetAccount() : Balance; };
    link.Balance = [] { return Balance; };
    link.SetBalance = [](Amount balance) { Balance = balance; };
    link.DrawAccount = [] { Fonts().DrawAccount(); };
    link.Text = [](std::string_view key) { return AllText(key); };
    link.DrawMessage = [](std::string_view text) { Fonts().DrawMessage(text); };
    link.VoiceAnnouncements = [] { return Options.VoiceAnnouncements != 0; };
    link.ReturnToTitle = [&form] { form.ReturnToTitle(); };
    return link;
}

} // namespace

TGameScreen MakeBlackjackScreen(TMForm& form)
{
    // The context's tick switch needs the table it belongs to, which exists only once it is made.
    auto self = std::make_shared<TBlackJack*>(nullptr);
    // The table's context holds the raw slot self.get(). The Enter and Leave handlers capture
    // self, which keeps that slot alive as long as the table's handlers exist.
    auto table = std::make_shared<TBlackJack>(TableContext(form, self.get()), Link(form));
    *self = table.get();

    // Each handler holds a shared pointer to the table, so the table lives as long as any copy of
    // a handler.
    TGameScreen screen;
    screen.MouseMove = [table](int x, int y) { table->BlackjackMouseMove(x, y); };
    screen.MouseDown
        = [table](platform::MouseButton button, int x, int y) { table->BlackjackMouseDown(button, x, y); };
    screen.Enter = [table, self] {
        table->EnterBlackjack();
        // The global online flag is copied from the table after entering.
        OnlineFlag = table->Table().Online;
    };
    screen.Leave = [table, self] { table->LeaveBlackjack(); };
    screen.Busy = [table] { return table->Busy(); };
    return screen;
}

} // namespace korvella
