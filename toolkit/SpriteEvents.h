// Input types and event signatures shared by the sprite tree and the screen controls.
#pragma once

#include "platform/core/Input.h"
#include "platform/video/Rect.h"

#include <cstdint>
#include <functional>

namespace korvella
{

class TGameSprite;

// Shift, alt and control flags plus the mouse buttons held, and the buttons themselves, as the
// window reports them.
using TShiftState = platform::ShiftState;
using TMouseButton = platform::MouseButton;

// Events may be empty; the sender is always the sprite that fires them. Key arguments are
// passed by reference so that a handler may change or clear the key.
using TNotifyEvent = std::function<void(TGameSprite* sender)>;
using TMouseEvent
    = std::function<void(TGameSprite* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TGameSprite* sender, TShiftState shift, int x, int y)>;
using TKeyPressEvent = std::function<void(TGameSprite* sender, char& key)>;
using TKeyEvent = std::function<void(TGameSprite* sender, std::uint16_t& key, TShiftState shift)>;

// Screen rectangles: Right and Bottom lie one past the last pixel.
using TRect = platform::Rect;

} // namespace korvella
