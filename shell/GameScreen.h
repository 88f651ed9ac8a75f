// What the main window needs from one game to run it on a screen: its input handlers, its
// entry and exit steps and whether an action of it is still running.
#pragma once

#include "platform/core/Input.h"
#include "platform/video/Surface.h"

#include <cstdint>
#include <functional>

namespace korvella
{

// The controller's screens: none, the title, and the six games.
enum class ScreenType : std::uint8_t {
    None = 0,
    Title = 3,
    CaribbeanPoker = 4,
    Roulette = 5,
    Blackjack = 6,
    VideoPoker = 7,
    SlotMachine = 8,
    War = 9,
};

struct TGameScreen {
    // The game's mouse handlers; either may be empty (video poker and the slot machine take no
    // moves).
    std::function<void(int x, int y)> MouseMove;
    std::function<void(platform::MouseButton button, int x, int y)> MouseDown;
    // The game's own start, run once its table is shown and before the exit button appears.
    // Empty until the game is built: choosing it then does nothing.
    std::function<void()> Enter;
    // The game's own leave, run by the exit button before the title comes back.
    std::function<void()> Leave;
    // True while an action of the game still runs (a hand being dealt, a wheel spinning, a
    // reply awaited); the exit button is held off meanwhile, since leaving would free what
    // that action still uses.
    std::function<bool()> Busy;
    // A game with a 3D view (roulette, the slot machine): the view's picture, drawn over the
    // screen at every flip while the game is on, and the step the 3D cadencer runs meanwhile.
    std::function<void(platform::Surface& screen)> View;
    std::function<void()> Progress;

    bool Wired() const { return static_cast<bool>(Enter); }
};

} // namespace korvella
