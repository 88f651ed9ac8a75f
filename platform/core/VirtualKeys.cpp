// SDL keys to Windows virtual-key codes: by Latin keycode for letters, by position otherwise.
#include "platform/core/VirtualKeys.h"

#include <SDL.h>

namespace korvella::platform
{

namespace
{

// Each entry pairs one physical key with its virtual-key code, for keys found by position.
struct KeyCode {
    SDL_Scancode Scancode;
    std::uint16_t Vk;
};

// The table is searched from top to bottom, and the first matching scancode wins. Left and right
// Shift, Ctrl, Alt and both Enter keys map to the same code, so those sides cannot be told apart
// from the result.
constexpr KeyCode kByPosition[] = {
    {SDL_SCANCODE_BACKSPACE, vk::Back},
    {SDL_SCANCODE_TAB, vk::Tab},
    {SDL_SCANCODE_RETURN, vk::Return},
    {SDL_SCANCODE_KP_ENTER, vk::Return},
    {SDL_SCANCODE_LSHIFT, vk::Shift},
    {SDL_SCANCODE_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LCTRL, vk::Control},
    {SDL_SCANCODE_RCTRL, vk::Control},
    {SDL_SCANCODE_LALT, vk::Menu},
    {SDL_SCANCODE_RALT, vk::Menu},
    {SDL_SCANCODE_PAUSE, vk::Pause},
    {SDL_SCANCODE_CAPSLOCK, vk::Capital},
    {SDL_SCANCODE_ESCAPE, vk::Escape},
    {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_PAGEUP, vk::Prior},
    {SDL_SCANCODE_PAGEDOWN, vk::Next},
    {SDL_SCANCODE_END, vk::End},
    {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_LEFT, vk::Left},
    {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},
    {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_PRINTSCREEN, vk::Snapshot},
    {SDL_SCANCODE_INSERT, vk::Insert},
    {SDL_SCANCODE_DELETE, vk::Delete},
    {SDL_SCANCODE_LGUI, vk::LWin},
    {SDL_SCANCODE_RGUI, vk::RWin},
    {SDL_SCANCODE_APPLICATION, vk::Apps},
    {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply},
    {SDL_SCANCODE_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide},
    {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, vk::Scroll},
    {SDL_SCANCODE_SEMICOLON, vk::Oem1},
    {SDL_SCANCODE_EQUALS, vk::OemPlus},
    {SDL_SCANCODE_COMMA, vk::OemComma},
    {SDL_SCANCODE_MINUS, vk::OemMinus},
    {SDL_SCANCODE_PERIOD, vk::OemPeriod},
    {SDL_SCANCODE_SLASH, vk::Oem2},
    {SDL_SCANCODE_GRAVE, vk::Oem3},
    {SDL_SCANCODE_LEFTBRACKET, vk::Oem4},
    {SDL_SCANCODE_BACKSLASH, vk::Oem5},
    {SDL_SCANCODE_RIGHTBRACKET, vk::Oem6},
    {SDL_SCANCODE_APOSTROPHE, vk::Oem7},
    {SDL_SCANCODE_NONUSBACKSLASH, vk::Oem102},
};

// Keypad digits and the decimal point: numbers with Num Lock, moving keys without, as the
// Windows keypad behaves.
struct KeypadKey {
    SDL_Scancode Scancode;
    std::uint16_t WithNumLock;
    std::uint16_t WithoutNumLock;
};

// The Num Lock state picks the column. Keypad 7 gives Numpad0 + 7 = 0x67 with Num Lock on, and
// Home (0x24) with it off.
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, vk::Numpad0, vk::Insert},
    {SDL_SCANCODE_KP_1, vk::Numpad0 + 1, vk::End},
    {SDL_SCANCODE_KP_2, vk::Numpad0 + 2, vk::Down},
    {SDL_SCANCODE_KP_3, vk::Numpad0 + 3, vk::Next},
    {SDL_SCANCODE_KP_4, vk::Numpad0 + 4, vk::Left},
    {SDL_SCANCODE_KP_5, vk::Numpad0 + 5, vk::Clear},
    {SDL_SCANCODE_KP_6, vk::Numpad0 + 6, vk::Right},
    {SDL_SCANCODE_KP_7, vk::Numpad0 + 7, vk::Home},
    {SDL_SCANCODE_KP_8, vk::Numpad0 + 8, vk::Up},
    {SDL_SCANCODE_KP_9, vk::Numpad0 + 9, vk::Prior},
    {SDL_SCANCODE_KP_PERIOD, vk::Decimal, vk::Delete},
};

} // namespace

// The checks run in a fixed order: Latin keycode, letter position, digit row, function keys,
// keypad, then the position table. The first one that matches returns.
std::optional<std::uint16_t> VirtualKeyFromSdl(int scancode, int keycode, bool numLock)
{
    // A key whose layout gives a Latin letter uses that letter whatever its position: a key that
    // types 'c' gives 'C' (0x43).
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<std::uint16_t>('A' + (keycode - SDLK_a));
    // This is reached only when the keycode is not a Latin letter, as on a Cyrillic layout. The
    // key's position among SDL's A..Z scancodes then picks the letter.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<std::uint16_t>('A' + (scancode - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<std::uint16_t>('1' + (scancode - SDL_SCANCODE_1));
    // The 0 key follows 9 in SDL's numbering, so it cannot share the 1..9 arithmetic above.
    if (scancode == SDL_SCANCODE_0)
        return static_cast<std::uint16_t>('0');
    // F1..F12 are contiguous in both numberings: F5 gives 0x70 + 4 = 0x74.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<std::uint16_t>(vk::F1 + (scancode - SDL_SCANCODE_F1));
    // SDL numbers F13..F24 apart from F1..F12, so the offset restarts here. F13 gives 0x70 + 12 =
    // 0x7C.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return static_cast<std::uint16_t>(vk::F1 + 12 + (scancode - SDL_SCANCODE_F13));
    // The keypad is checked before the position table, so the Num Lock choice decides these keys.
    for (const auto& key : kKeypad) {
        if (key.Scancode == scancode)
            return numLock ? key.WithNumLock : key.WithoutNumLock;
    }
    for (const auto& key : kByPosition) {
        if (key.Scancode == scancode)
            return key.Vk;
    }
    // Any scancode that matches none of the ranges or tables gives no code, and callers drop the
    // event.
    return std::nullopt;
}

// Only Backspace, Tab, Return and Escape have a control character. Every other code, including
// Return reached from keypad Enter, is checked by value alone.
std::optional<char> ControlCharacterOf(std::uint16_t virtualKey)
{
    switch (virtualKey) {
    case vk::Back:
        return '\b';
    case vk::Tab:
        return '\t';
    case vk::Return:
        return '\r';
    case vk::Escape:
        return '\x1B';
    default:
        return std::nullopt;
    }
}

} // namespace korvella::platform
