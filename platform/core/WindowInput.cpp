// Mouse presses inside the picture reach the game; presses on the black bars do not, and a
// release only follows a press that was passed on, so no handler sees an unmatched release.
#include "platform/core/WindowInput.h"

#include "platform/core/VirtualKeys.h"
#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

#include <SDL.h>
#include <cstring>
#include <optional>

namespace korvella::platform
{

namespace
{

// Only the three main buttons are handled. Extra buttons give nothing, so their presses and
// releases are ignored.
std::optional<MouseButton> ButtonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both the left and the right key, so either side
// sets the flag.
ShiftState KeysOf(Uint16 mod)
{
    ShiftState shift = ShiftState::None;
    if ((mod & KMOD_SHIFT) != 0)
        shift |= ShiftState::Shift;
    if ((mod & KMOD_CTRL) != 0)
        shift |= ShiftState::Ctrl;
    if ((mod & KMOD_ALT) != 0)
        shift |= ShiftState::Alt;
    return shift;
}

} // namespace

// Disabling also clears the held buttons. A release that arrives afterwards, even after
// re-enabling, no longer matches a recorded press and is dropped.
void WindowInput::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled)
        Reset();
}

void WindowInput::Reset()
{
    keys_ = ShiftState::None;
    buttons_ = ShiftState::None;
}

// Every mouse, key and text event returns true even while the window is disabled. This tells the
// caller the event was consumed, not that a handler ran.
bool WindowInput::Handle(const SDL_Event& event, const Letterbox& letterbox, WindowEvents& events)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        if (!enabled_)
            return true;
        const LogicalPoint at = letterbox.ToLogical(event.motion.x, event.motion.y);
        if (events.OnMouseMove)
            events.OnMouseMove(Held(), at.X, at.Y);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN: {
        const auto button = ButtonOf(event.button.button);
        const LogicalPoint at = letterbox.ToLogical(event.button.x, event.button.y);
        // A press that is ignored is not recorded in `buttons_`. This covers presses while
        // disabled, from other buttons, or on the bars. Its later release therefore fails the
        // check below and is dropped too.
        if (!enabled_ || !button || !at.Inside)
            return true;
        // The button is added before Held() is read, so a press reports its own button as held.
        buttons_ |= ShiftOf(*button);
        ShiftState shift = Held();
        // Only a second click counts as double. A third click (clicks == 3) arrives as a plain
        // press.
        if (event.button.clicks == 2)
            shift |= ShiftState::Double;
        if (events.OnMouseDown)
            events.OnMouseDown(*button, shift, at.X, at.Y);
        return true;
    }
    case SDL_MOUSEBUTTONUP: {
        const auto button = ButtonOf(event.button.button);
        // A release is passed on only if its button's press was recorded, which is how every
        // release matches an earlier press.
        if (!button || !Has(buttons_, ShiftOf(*button)))
            return true;
        // The button is cleared before Held() is read, so the release no longer reports itself
        // held. The bookkeeping happens even while disabled.
        buttons_ = buttons_ & ~ShiftOf(*button);
        const LogicalPoint at = letterbox.ToLogical(event.button.x, event.button.y);
        if (enabled_ && events.OnMouseUp)
            events.OnMouseUp(*button, Held(), at.X, at.Y);
        return true;
    }
    case SDL_KEYDOWN:
        // The modifier state is refreshed from every key event, even while disabled, so Held()
        // stays current for mouse events.
        keys_ = KeysOf(event.key.keysym.mod);
        if (enabled_)
            KeyDown(event, events);
        return true;
    case SDL_KEYUP: {
        keys_ = KeysOf(event.key.keysym.mod);
        const auto key = VirtualKeyFromSdl(
            event.key.keysym.scancode, event.key.keysym.sym, (event.key.keysym.mod & KMOD_NUM) != 0);
        if (enabled_ && key && events.OnKeyUp) {
            std::uint16_t code = *key;
            events.OnKeyUp(code, Held());
        }
        return true;
    }
    case SDL_TEXTINPUT:
        if (enabled_)
            Typed({event.text.text, ::strnlen(event.text.text, sizeof(event.text.text))}, events);
        return true;
    default:
        return false;
    }
}

// OnKeyDown runs first and may change or zero the code. The control character is then looked up
// from the code the handler left, not from the original key.
void WindowInput::KeyDown(const SDL_Event& event, WindowEvents& events)
{
    const auto key = VirtualKeyFromSdl(
        event.key.keysym.scancode, event.key.keysym.sym, (event.key.keysym.mod & KMOD_NUM) != 0);
    if (!key)
        return;
    std::uint16_t code = *key;
    if (events.OnKeyDown)
        events.OnKeyDown(code, Held());
    // A zeroed code means the handler swallowed the key, so no control character follows.
    if (code == 0)
        return;
    // Keys that type no text still type a control character on Windows (Enter is 13).
    if (const auto control = ControlCharacterOf(code); control && events.OnKeyPress) {
        char typed = *control;
        events.OnKeyPress(typed);
    }
}

// Each code point is converted to Windows-1251 on its own. Characters outside the code page are
// skipped, while the rest of the text still comes through.
void WindowInput::Typed(std::string_view utf8, WindowEvents& events)
{
    if (!events.OnKeyPress)
        return;
    for (char32_t codePoint : DecodeUtf8(utf8)) {
        const auto byte = UnicodeToCp1251(codePoint);
        // Bytes below 0x20 are dropped here, so control characters reach OnKeyPress only through
        // KeyDown.
        if (byte && static_cast<unsigned char>(*byte) >= 0x20) {
            char typed = *byte;
            events.OnKeyPress(typed);
        }
    }
}

} // namespace korvella::platform
