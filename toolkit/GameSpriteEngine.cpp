// Root sprite: surface bookkeeping, hit testing by depth and routing of mouse and keys.
#include "toolkit/GameSpriteEngine.h"

#include "platform/video/Surface.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXControl.h"
#include "toolkit/DXEdit.h"

namespace korvella
{

TGameSpriteEngine::TGameSpriteEngine()
    : TGameSprite(nullptr)
{
}

TGameSpriteEngine::~TGameSpriteEngine()
{
    // The children update the counters and references kept here, so they go while those live.
    Clear();
}

void TGameSpriteEngine::Draw()
{
    DrawnCount = 0;
    TGameSprite::Draw();
}

void TGameSpriteEngine::SetSurface(platform::Surface* s)
{
    Surface = s;
    if (s) {
        SurfaceBounds = s->ClientRect();
        Width = s->Width();
        Height = s->Height();
    }
}

TDXControl* TGameSpriteEngine::HitTest(int x, int y) const
{
    const int px = x + RoundToInt(AbsoluteX());
    const int py = y + RoundToInt(AbsoluteY());
    TDXControl* result = nullptr;
    for (int i = 0; i < ChildCount(); ++i) {
        TGameSprite* s = Child(i);
        if (s->Visible)
            HitVisit(s, px, py, result);
    }
    return result;
}

void TGameSpriteEngine::HitVisit(TGameSprite* s, int px, int py, TDXControl*& result) const
{
    if (auto* control = dynamic_cast<TDXControl*>(s); control && s->Visible) {
        const TRect b = s->GetBounds();
        // All four edges count as inside.
        if (b.Left <= px && px <= b.Right && b.Top <= py && py <= b.Bottom) {
            if (!result || control->Depth() > result->Depth())
                result = control;
        }
    }
    for (int i = 0; i < s->ChildCount(); ++i) {
        TGameSprite* c = s->Child(i);
        if (c->Visible)
            HitVisit(c, px, py, result);
    }
}

void TGameSpriteEngine::SetHot(TDXControl* c)
{
    if (c == HotControl)
        return;
    if (HotControl)
        HotControl->MouseLeave();
    HotControl = c;
    if (HotControl)
        HotControl->MouseEnter();
}

void TGameSpriteEngine::SetFocus(TDXControl* c)
{
    if (c == FocusedControl)
        return;
    if (FocusedControl)
        FocusedControl->LostFocus();
    FocusedControl = c;
    if (FocusedControl)
        FocusedControl->GotFocus();
}

void TGameSpriteEngine::HandleClick()
{
    if (!HotControl)
        return;
    // Only the controls that act on keys take the focus; labels, gauges and scenes never do.
    const bool takesFocus = dynamic_cast<TDXButton*>(HotControl) || dynamic_cast<TDXEdit*>(HotControl)
        || dynamic_cast<TDXCheckBox*>(HotControl);
    if (HotControl != FocusedControl && takesFocus)
        SetFocus(HotControl);
    // MouseLeave/LostFocus handlers may have changed the hot control, so look again.
    if (HotControl)
        HotControl->Click();
}

void TGameSpriteEngine::HandleMouseMove(TShiftState shift, int x, int y)
{
    SetHot(HitTest(x, y));
    if (HotControl)
        HotControl->MouseMove(shift, x, y);
}

void TGameSpriteEngine::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The hot control is the one found by the last mouse move; a press does not hit-test again.
    if (HotControl)
        HotControl->MouseDown(button, shift, x, y);
}

void TGameSpriteEngine::HandleKeyPress(char& key)
{
    if (FocusedControl)
        FocusedControl->KeyPress(key);
}

void TGameSpriteEngine::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    if (FocusedControl)
        FocusedControl->KeyDown(key, shift);
}

void TGameSpriteEngine::ForgetControl(const TDXControl* c)
{
    if (HotControl == c)
        HotControl = nullptr;
    if (FocusedControl == c)
        FocusedControl = nullptr;
}

} // namespace korvella
