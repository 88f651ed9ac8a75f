// Checked state and the caption beside, or above, the box.
#include "toolkit/DXCheckBase.h"

#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

namespace
{
constexpr int kCaptionGap = 3;
}

TDXCheckBase::TDXCheckBase(TGameSprite* aParent)
    : TDXControl(aParent)
{
    CaptionPosition = kCaptionRight;
}

void TDXCheckBase::SetChecked(bool value)
{
    FChecked = value;
    FramePos = value ? 1 : 0;
}

void TDXCheckBase::DrawSelf()
{
    TDXControl::DrawSelf();
    if (Caption.empty() || !Engine() || !Engine()->Surface)
        return;
    const TSize extent = Font.TextExtent(Caption);
    const int ax = RoundToInt(AbsoluteX());
    const int ay = RoundToInt(AbsoluteY());
    int x = 0;
    int y = ay + (Height - extent.cy) / 2;
    switch (CaptionPosition) {
    case kCaptionLeft:
        x = ax - extent.cx - kCaptionGap;
        break;
    case kCaptionRight:
        x = ax + Width + kCaptionGap;
        break;
    case kCaptionAbove:
        x = ax + (Width - extent.cx) / 2;
        y = y - Height + kCaptionGap;
        break;
    default:
        // Any other value leaves x at 0, as the caption then has no defined place.
        break;
    }
    Font.TextOut(*Engine()->Surface, x, y, Caption);
}

} // namespace korvella
