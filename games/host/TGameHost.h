// What a game's table takes from the running client, in one small interface: the screen it draws
// on, pictures, sounds, the player's settings, the server link, the balance, messages and the way
// back to the title. The client implements it over its window and singletons; TNullGameHost stands
// in for tests. The card tables take the few settings of their own through TCardTableHost.
#pragma once

#include "base/Amount.h"
#include "platform/video/ImageDecode.h"
#include "platform/video/Surface.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvella
{

class TFonts;

// How a sound plays: once, looped, or once while the caller waits for its end.
enum class TSoundMode { Once = 0, Loop = 1, Wait = 2 };

class TGameHost
{
public:
    virtual ~TGameHost() = default;

    // --- The screen --------------------------------------------------------------------------
    // The back surface everything is drawn on (800 x 600 or taller), and the game's background
    // surface areas are restored from; either is null while the window has none.
    virtual platform::Surface* BackSurface() = 0;
    virtual platform::Surface* Background() = 0;
    // Shows the back surface.
    virtual void Flip() = 0;
    // Fades the screen to black over that many milliseconds.
    virtual void FadeOut(std::uint32_t ms) = 0;
    // An archive picture by entry name.
    virtual platform::DecodeResult ReadPicture(std::string_view entry) = 0;
    // The fonts module amounts and labels are written with; null writes nothing.
    virtual TFonts* Fonts() = 0;

    // --- Time ----------------------------------------------------------------------------------
    // A busy wait: animations hold the screen still on purpose.
    virtual void Wait(std::uint32_t ms) = 0;
    // Switches the main window's 50 ms game tick for this game on or off.
    virtual void SetGameTick(bool enabled) = 0;

    // --- Sounds and settings ---------------------------------------------------------------------
    virtual void PlaySound(std::string_view name, TSoundMode mode) = 0;
    virtual void StopSound(std::string_view name) = 0;
    // 0..100, larger is faster.
    virtual int AnimationSpeed() = 0;
    // The title's music switch, and the player's voice announcements switch.
    virtual bool MusicOn() = 0;
    virtual bool VoiceAnnouncements() = 0;

    // --- The server ------------------------------------------------------------------------------
    virtual bool LoggedIn() = 0;
    // One command line; false when the send failed.
    virtual bool SendCommand(const std::string& command) = 0;
    // The next reply line; an empty line with ReplyLost() set means the connection is gone.
    virtual std::string ReadReply() = 0;
    virtual bool ReplyLost() = 0;
    // The server's balance ("account").
    virtual Amount GetAccount() = 0;
    // The logged-in player's name (empty when none).
    virtual std::string PlayerName() = 0;

    // --- The balance and the message line --------------------------------------------------------
    virtual Amount Balance() = 0;
    virtual void SetBalance(Amount balance) = 0;
    // Redraws the balance box.
    virtual void DrawAccount() = 0;
    // Redraws the player panel at the top right: the logged-in player's name, or the bare table.
    virtual void DrawPlayerName() = 0;
    // A text of the language's "All" section, and the message line it is shown on.
    virtual std::string Text(std::string_view key) = 0;
    virtual void DrawMessage(std::string_view text) = 0;

    // --- Leaving ---------------------------------------------------------------------------------
    // Takes the player back to the title after the table was left in the middle of an action.
    virtual void ReturnToTitle() = 0;
};

// The card tables' own settings on top of the host.
class TCardTableHost : public TGameHost
{
public:
    virtual bool CardShadows() = 0;
    virtual bool SmoothCards() = 0;
};

} // namespace korvella
