// Button drawing, with our own plain frame when the button has no picture.
#include "toolkit/DXButton.h"

#include "platform/video/Surface.h"
#include "toolkit/ControlFrames.h"
#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

TDXButton::TDXButton(TGameSprite* aParent)
    : TDXControl(aParent)
{
    Alignment = kAlignCentre;
}

void TDXButton::DrawSelf()
{
    TDXControl::DrawSelf();
    // With no caption, or no surface, nothing below runs, so a button without a picture and with
    // an empty caption gets no frame either.
    if (Caption.empty() || !Engine() || !Engine()->Surface)
        return;
    platform::Surface& surface = *Engine()->Surface;
    TRect r = GetBounds();
    if (!Picture)
        DrawButtonFrame(surface, r, Hot, Enabled());
    const TSize extent = Font.TextExtent(Caption);
    int x = 0;
    int y = 0;
    if (Alignment == kAlignCentre) {
        // Centring with Width 80 and a caption 30 wide puts x at Left + 25; y lands one pixel
        // below the exact centre.
        x = r.Left + (Width - extent.cx) / 2;
        y = r.Top + (Height - extent.cy) / 2 + 1;
    } else {
        x = r.Left + Border();
        y = r.Top + Height - extent.cy - Border();
    }
    r = r.Inflate(Border());
    Font.TextRect(surface, r, x, y, Caption);
}

} // namespace korvella
