// Fills a card table's context from the running client.
#include "games/cards/CardTableClient.h"

#include "app/Globals.h"
#include "app/Language.h"
#include "app/MForm.h"
#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "net/INetModule.h"
#include "toolkit/Fonts.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

namespace korvella
{

std::string AllText(std::string_view key)
{
    return LanguageTable ? LanguageTable->Get("All", key) : std::string();
}

// Every hook is a lambda that reads the globals (DataStream, Sounds, Options, Inet) only when it
// is called, so settings or connections that change later are still seen; those that capture
// `form` by reference need the form to outlive the returned context.
TCardTableContext ClientTableContext(TMForm& form, std::function<void(bool enabled)> setGameTick)
{
    TCardTableContext context;
    // Yields null until DXDraw1 is initialized, so callers must cope with having no back surface.
    context.BackSurface = [&form]() -> platform::Surface* {
        return form.DXDraw1.Initialized() ? &form.DXDraw1.BackSurface() : nullptr;
    };
    context.Background = [&form] { return form.CurrentBackground; };
    context.Flip = [&form] {
        if (form.DXDraw1.Initialized())
            form.DXDraw1.Flip();
    };
    // A missing archive and an ArchiveError thrown by LoadPicture both come back as a failed
    // result with a message instead of an exception.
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
    // Without a sound set, both sound hooks silently do nothing.
    context.PlaySound = [](std::string_view name, int mode) {
        if (Sounds)
            Sounds->GetSound(name).Play(mode);
    };
    context.StopSound = [](std::string_view name) {
        if (Sounds)
            Sounds->GetSound(name).Stop();
    };
    // Option flags count as on for any non-zero value.
    context.AnimationSpeed = [] { return static_cast<int>(Options.AnimationSpeed); };
    context.CardShadows = [] { return Options.CardShadows != 0; };
    context.SmoothCards = [] { return Options.SmoothCards != 0; };
    context.MusicOn = [] { return MusicOn; };
    context.Fonts = &Fonts();
    // Reports false when the form has no LoggedIn callback set.
    context.LoggedIn = [&form] { return form.LoggedIn && form.LoggedIn(); };
    // Without a connection the command is not sent and false is returned.
    context.SendCommand = [](const std::string& command) { return Inet && Inet->SendCommand(command); };
    // May be empty when the caller passed no tick switch.
    context.SetGameTick = std::move(setGameTick);
    context.ShowLeaveMessage = [] { Fonts().DrawMessage(AllText("inf8")); };
    context.FadeOut = [&form](std::uint32_t ms) { form.FadeOut(ms); };
    return context;
}

TCardTableLink ClientTableLink(TMForm& form)
{
    TCardTableLink link;
    link.ReadReply = [] { return Inet ? Inet->ReadReply() : std::string(); };
    // Having no connection at all counts as a lost reply.
    link.ReplyLost = [] { return !Inet || Inet->ReplyLost(); };
    // Without a connection the account falls back to the locally held Balance that SetBalance
    // writes.
    link.GetAccount = [] { return Inet ? Inet->GetAccount() : Balance; };
    link.Balance = [] { return Balance; };
    link.SetBalance = [](Amount balance) { Balance = balance; };
    link.DrawAccount = [] { Fonts().DrawAccount(); };
    link.Text = [](std::string_view key) { return AllText(key); };
    link.DrawMessage = [](std::string_view text) { Fonts().DrawMessage(text); };
    link.VoiceAnnouncements = [] { return Options.VoiceAnnouncements != 0; };
    link.PlayerName = [] { return PlayerName; };
    link.ReturnToTitle = [&form] { form.ReturnToTitle(); };
    return link;
}

} // namespace korvella
