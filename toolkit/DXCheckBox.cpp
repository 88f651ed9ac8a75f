// Check box toggling and its fallback drawing.
#include "toolkit/DXCheckBox.h"

#include "toolkit/ControlFrames.h"
#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

TDXCheckBox::TDXCheckBox(TGameSprite* aParent)
    : TDXCheckBase(aParent)
{
}

void TDXCheckBox::DrawSelf()
{
    // The box goes first so the caption drawn by the base class lands after it.
    if (!Picture && Engine() && Engine()->Surface)
        DrawCheckFrame(*Engine()->Surface, GetBounds(), Checked(), Enabled());
    TDXCheckBase::DrawSelf();
}

void TDXCheckBox::Click()
{
    TDXCheckBase::Click();
    // SetChecked also moves FramePos, before OnChange sees the new state.
    SetChecked(!Checked());
    if (OnChange)
        OnChange(this);
}

} // namespace korvella
