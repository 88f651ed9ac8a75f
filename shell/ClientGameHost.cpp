// The games' host over the running client's window and singletons.
#include "shell/ClientGameHost.h"

#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "base/Globals.h"
#include "net/INetModule.h"
#include "shell/Language.h"
#include "shell/MForm.h"
#include "shell/WaitMs.h"
#include "toolkit/Fonts.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

namespace korvella
{

namespace
{

// The game tick hook is a plain procedure: it reaches the host whose game switched it on last.
TClientGameHost* TickingHost = nullptr;

// A plain function pointer carries no state, so the hook reaches its host through TickingHost.
// With no host, or a host whose Tick is empty, a tick does nothing.
void RunGameTick()
{
    if (TickingHost && TickingHost->Tick)
        TickingHost->Tick();
}

} // namespace

// With no DataStream this throws an ArchiveError that names the entry. Failures inside LoadPicture
// propagate unchanged.
platform::Bitmap32 LoadArchivePicture(std::string_view entry)
{
    if (!DataStream)
        throw ArchiveError(std::string(entry) + ": no archive to read from");
    platform::Bitmap32 picture;
    DataStream->LoadPicture(picture, entry);
    return picture;
}

TClientGameHost::TClientGameHost(TMForm& form)
    : form_(form)
{
}

// The global hook is cleared only when this host owns it, so the timer never calls into a
// destroyed host. A tick that another host has switched on is left running.
TClientGameHost::~TClientGameHost()
{
    if (TickingHost == this) {
        TickingHost = nullptr;
        GameTickHook = nullptr;
        GameTickEnabled = false;
    }
}

// Returns null until the form's DXDraw1 is initialized, so callers must check for null before
// drawing.
platform::Surface* TClientGameHost::BackSurface()
{
    return form_.DXDraw1.Initialized() ? &form_.DXDraw1.BackSurface() : nullptr;
}

platform::Surface* TClientGameHost::Background()
{
    return form_.CurrentBackground;
}

void TClientGameHost::Flip()
{
    if (form_.DXDraw1.Initialized())
        form_.DXDraw1.Flip();
}

void TClientGameHost::FadeOut(std::uint32_t ms)
{
    form_.FadeOut(ms);
}

// An ArchiveError becomes a failed DecodeResult that carries its message. Any other exception
// passes through.
platform::DecodeResult TClientGameHost::ReadPicture(std::string_view entry)
{
    try {
        return LoadArchivePicture(entry);
    } catch (const ArchiveError& error) {
        return platform::DecodeResult::Failure(error.what());
    }
}

TFonts* TClientGameHost::Fonts()
{
    return &korvella::Fonts();
}

void TClientGameHost::Wait(std::uint32_t ms)
{
    WaitMs(ms);
}

// Enabling always takes the tick from any earlier host. For example, if A enables, then B enables,
// then A disables, B keeps ticking.
void TClientGameHost::SetGameTick(bool enabled)
{
    // Switching off leaves alone a tick another game's host switched on since.
    if (!enabled && TickingHost != this)
        return;
    TickingHost = enabled ? this : nullptr;
    GameTickHook = enabled ? &RunGameTick : nullptr;
    GameTickEnabled = enabled;
}

void TClientGameHost::PlaySound(std::string_view name, TSoundMode mode)
{
    if (Sounds)
        Sounds->GetSound(name).Play(static_cast<int>(mode));
}

void TClientGameHost::StopSound(std::string_view name)
{
    if (Sounds)
        Sounds->GetSound(name).Stop();
}

int TClientGameHost::AnimationSpeed()
{
    return static_cast<int>(Options.AnimationSpeed);
}

bool TClientGameHost::MusicOn()
{
    return korvella::MusicOn;
}

bool TClientGameHost::VoiceAnnouncements()
{
    return Options.VoiceAnnouncements != 0;
}

bool TClientGameHost::CardShadows()
{
    return Options.CardShadows != 0;
}

bool TClientGameHost::SmoothCards()
{
    return Options.SmoothCards != 0;
}

// The form's LoggedIn callable may be unset, and an unset one counts as logged out.
bool TClientGameHost::LoggedIn()
{
    return form_.LoggedIn && form_.LoggedIn();
}

// With no Inet connection: SendCommand returns false, ReadReply returns an empty string, ReplyLost
// returns true and GetAccount falls back to the local Balance.
bool TClientGameHost::SendCommand(const std::string& command)
{
    return Inet && Inet->SendCommand(command);
}

std::string TClientGameHost::ReadReply()
{
    return Inet ? Inet->ReadReply() : std::string();
}

bool TClientGameHost::ReplyLost()
{
    return !Inet || Inet->ReplyLost();
}

Amount TClientGameHost::GetAccount()
{
    return Inet ? Inet->GetAccount() : korvella::Balance;
}

std::string TClientGameHost::PlayerName()
{
    return korvella::PlayerName;
}

Amount TClientGameHost::Balance()
{
    return korvella::Balance;
}

void TClientGameHost::SetBalance(Amount balance)
{
    korvella::Balance = balance;
}

void TClientGameHost::DrawAccount()
{
    korvella::Fonts().DrawAccount();
}

void TClientGameHost::DrawPlayerName()
{
    korvella::Fonts().DrawPlayerName();
}

// Looks the key up in the kAllTexts section. Before a language table is loaded, every key gives an
// empty string.
std::string TClientGameHost::Text(std::string_view key)
{
    return LanguageTable ? LanguageTable->Get(std::string(kAllTexts), key) : std::string();
}

void TClientGameHost::DrawMessage(std::string_view text)
{
    korvella::Fonts().DrawMessage(text);
}

void TClientGameHost::ReturnToTitle()
{
    form_.ReturnToTitle();
}

} // namespace korvella
