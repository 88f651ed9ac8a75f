// What the card table machine takes from the rest of the client. The main window fills it when a
// table is entered; tests fill it with their own surfaces and recorders.
#pragma once

#include "platform/video/ImageDecode.h"
#include "platform/video/Surface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvella
{

class TFonts;

struct TCardTableContext {
    // The back surface everything is drawn on (800 x 600 or taller), and the game's background
    // surface the table restores areas from (the chip tray is drawn into it at entry).
    std::function<platform::Surface*()> BackSurface;
    std::function<platform::Surface*()> Background;
    // Shows the back surface.
    std::function<void()> Flip;
    // Decodes an archive picture by entry name.
    std::function<platform::DecodeResult(std::string_view entry)> ReadPicture;
    // Plays a sound of the sound set (mode 0 once, 1 loop, 2 once and wait) and stops one.
    std::function<void(std::string_view name, int mode)> PlaySound;
    std::function<void(std::string_view name)> StopSound;
    // The player's settings: animation speed 0..100 (larger is faster) and the two card switches.
    std::function<int()> AnimationSpeed;
    std::function<bool()> CardShadows;
    std::function<bool()> SmoothCards;
    // The title's music switch.
    std::function<bool()> MusicOn;
    // The fonts module the stacks write their amounts with; may be null (no amounts written).
    TFonts* Fonts = nullptr;
    // A busy wait of that many milliseconds; WaitMs when empty.
    std::function<void(std::uint32_t ms)> Wait;

    // The server link: whether the player is logged in, and one command line sent (false when
    // the send failed).
    std::function<bool()> LoggedIn;
    std::function<bool(const std::string& command)> SendCommand;
    // Switches the main window's 50 ms game tick on or off.
    std::function<void(bool enabled)> SetGameTick;
    // Shows the message line that says the table is being left (the language's "All"/"inf8").
    std::function<void()> ShowLeaveMessage;
    // Fades the screen to black over that many milliseconds.
    std::function<void(std::uint32_t ms)> FadeOut;
};

} // namespace korvella
