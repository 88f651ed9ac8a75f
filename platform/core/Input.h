// What the window reports about the mouse and keys, in the terms the game code uses.
#pragma once

#include <cstdint>

namespace korvella::platform
{

enum class MouseButton { Left, Right, Middle };

// Keys and buttons held while an input event happened, as a set of flags.
enum class ShiftState : std::uint8_t {
    None = 0,
    Shift = 1 << 0,
    Alt = 1 << 1,
    Ctrl = 1 << 2,
    Left = 1 << 3,
    Right = 1 << 4,
    Middle = 1 << 5,
    Double = 1 << 6, // the press is the second of a double click
};

constexpr ShiftState operator|(ShiftState a, ShiftState b)
{
    return static_cast<ShiftState>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr ShiftState operator&(ShiftState a, ShiftState b)
{
    return static_cast<ShiftState>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr ShiftState operator~(ShiftState a)
{
    return static_cast<ShiftState>(~static_cast<std::uint8_t>(a));
}
constexpr ShiftState& operator|=(ShiftState& a, ShiftState b)
{
    return a = a | b;
}
constexpr bool Has(ShiftState set, ShiftState flag)
{
    return (set & flag) != ShiftState::None;
}

constexpr ShiftState ShiftOf(MouseButton button)
{
    switch (button) {
    case MouseButton::Left:
        return ShiftState::Left;
    case MouseButton::Right:
        return ShiftState::Right;
    case MouseButton::Middle:
        return ShiftState::Middle;
    }
    return ShiftState::None;
}

} // namespace korvella::platform
