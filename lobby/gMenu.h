// TgMenu: the title's seven menu buttons and which of them is selected.
#pragma once

#include "lobby/DXButtonEx.h"

#include <array>
#include <functional>

namespace korvella
{

class TgMenu
{
public:
    static constexpr int kButtonCount = 7;
    static constexpr int kNone = -1;

    // Selects button `index` (0..6) and deselects the previous one; the same index again, or
    // one outside the buttons, changes nothing.
    void Select(int index);
    // A menu button's click: selects it by its tag, then reports the selection.
    void ButtonClick(TGameSprite* sender);

    std::array<TDXButtonEx*, kButtonCount> Buttons {};
    int Selected = kNone;
    std::function<void(TgMenu& menu)> OnSelect;
};

} // namespace korvella
