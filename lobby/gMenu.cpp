// Selection of the title menu.
#include "lobby/gMenu.h"

namespace korvella
{

void TgMenu::Select(int index)
{
    // A null slot is refused, so Selected only ever names a built button.
    if (index == Selected || index < 0 || index >= kButtonCount || !Buttons[static_cast<std::size_t>(index)])
        return;
    if (Selected != kNone && Buttons[static_cast<std::size_t>(Selected)])
        Buttons[static_cast<std::size_t>(Selected)]->Selected = false;
    Buttons[static_cast<std::size_t>(index)]->Selected = true;
    Selected = index;
}

void TgMenu::ButtonClick(TGameSprite* sender)
{
    const auto* button = dynamic_cast<TDXButtonEx*>(sender);
    if (!button)
        return;
    Select(button->Tag);
    // OnSelect runs even when Select changed nothing, as when the lit button is clicked again.
    if (OnSelect)
        OnSelect(*this);
}

} // namespace korvella
