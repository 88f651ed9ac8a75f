// Control state: hot and focus flags and the state-row arithmetic of its picture.
#include "toolkit/DXControl.h"

#include "platform/video/PictureItem.h"
#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

TDXControl::TDXControl(TGameSprite* aParent)
    : TDXFontComponent(aParent)
{
    StateRows = srAll;
}

TDXControl::~TDXControl()
{
    // The engine must not keep pointing at a control that no longer exists.
    if (Engine())
        Engine()->ForgetControl(this);
}

void TDXControl::SelectNormalRow()
{
    FrameBase = 0;
}

void TDXControl::SelectHotRow()
{
    FrameBase = (StateRows & srHot) ? FrameCount : 0;
}

void TDXControl::SelectPressedRow()
{
    if (StateRows & srPressed)
        FrameBase = (StateRows & srHot) ? 2 * FrameCount : FrameCount;
}

void TDXControl::SelectDisabledRow()
{
    if (!(StateRows & srDisabled))
        return;
    // The disabled row follows whichever of the hot and pressed rows are present.
    int row = 3;
    if (!(StateRows & srHot))
        --row;
    if (!(StateRows & srPressed))
        --row;
    FrameBase = row * FrameCount;
}

void TDXControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TDXFontComponent::MouseDown(button, shift, x, y);
    SelectPressedRow();
}

void TDXControl::MouseUp(TMouseButton, TShiftState, int, int)
{
    SelectNormalRow();
}

void TDXControl::MouseEnter()
{
    Hot = true;
    SelectHotRow();
}

void TDXControl::MouseLeave()
{
    Hot = false;
    SelectNormalRow();
}

void TDXControl::GotFocus()
{
    Focused = true;
}

void TDXControl::LostFocus()
{
    Focused = false;
}

void TDXControl::SetEnabled(bool value)
{
    TDXFontComponent::SetEnabled(value);
    if (value)
        SelectNormalRow();
    else
        SelectDisabledRow();
}

void TDXControl::SetPicture(platform::PictureItem* item)
{
    TDXFontComponent::SetPicture(item);
    if (Height <= 0 || !item || item->PatternHeight() <= 0)
        return;
    switch (item->Height() / item->PatternHeight()) {
    case 1:
        StateRows = srNormal;
        break;
    case 2:
        StateRows = srNormal | srHot;
        break;
    case 3:
        StateRows = srNormal | srHot | srPressed;
        break;
    default:
        break;
    }
}

} // namespace korvella
