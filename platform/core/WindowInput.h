// Translates SDL's mouse and key events into the window's events in logical pixels.
#pragma once

#include "platform/core/Input.h"
#include "platform/core/Letterbox.h"
#include "platform/core/WindowEvents.h"

#include <string_view>

union SDL_Event;

namespace korvella::platform
{

class WindowInput
{
public:
    // Handles a mouse, key or text event; returns false for any other kind.
    bool Handle(const SDL_Event& event, const Letterbox& letterbox, WindowEvents& events);

    // A disabled window takes no input, as a disabled Windows window does.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Forgets held buttons and keys, for when the window loses the focus mid-press.
    void Reset();

    ShiftState Held() const { return keys_ | buttons_; }

private:
    void KeyDown(const SDL_Event& event, WindowEvents& events);
    void Typed(std::string_view utf8, WindowEvents& events);

    bool enabled_ = true;
    ShiftState keys_ = ShiftState::None;
    ShiftState buttons_ = ShiftState::None;
};

} // namespace korvella::platform
