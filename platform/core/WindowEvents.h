// The game window's events: input in logical screen pixels, activation and closing. Each
// may be left empty; the window tests before calling.
#pragma once

#include "platform/core/Input.h"

#include <cstdint>
#include <functional>

namespace korvella::platform
{

struct WindowEvents {
    // Coordinates are pixels of the logical screen, whatever size the window has.
    std::function<void(ShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(MouseButton button, ShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(MouseButton button, ShiftState shift, int x, int y)> OnMouseUp;
    // Windows virtual-key codes (see VirtualKeys.h); a handler may set `key` to 0 to swallow
    // it, which also stops the key's control character (Enter, Escape...) from being typed.
    std::function<void(std::uint16_t& key, ShiftState shift)> OnKeyDown;
    std::function<void(std::uint16_t& key, ShiftState shift)> OnKeyUp;
    // One typed character in Windows-1251; characters the code page lacks are not passed on.
    std::function<void(char& key)> OnKeyPress;
    // The program became the active application, or stopped being it.
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    // Asked before closing; clear `canClose` to refuse. OnClose runs once the close goes ahead.
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void()> OnClose;
};

} // namespace korvella::platform
