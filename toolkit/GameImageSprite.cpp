// Image sprite drawing and the wrap-around bounds.
#include "toolkit/GameImageSprite.h"

#include "platform/video/PictureItem.h"
#include "toolkit/GameSpriteEngine.h"

namespace korvella
{

TGameImageSprite::TGameImageSprite(TGameSprite* aParent)
    : TGameSprite(aParent)
{
}

int TGameImageSprite::PatternIndex() const
{
    return TruncToInt(FramePos) + FrameBase;
}

void TGameImageSprite::DrawSelf()
{
    if (!Picture || !Engine() || !Engine()->Surface)
        return;
    const int dx = (Width - Picture->PatternWidth()) / 2;
    const int dy = (Height - Picture->PatternHeight()) / 2;
    const TRect r = GetBounds().Offset(dx, dy);
    Picture->Draw(*Engine()->Surface, r.Left, r.Top, PatternIndex());
}

TRect TGameImageSprite::GetBounds() const
{
    if (!Wrap || !Engine())
        return TGameSprite::GetBounds();
    const TRect& s = Engine()->SurfaceBounds;
    // Positions repeat every surface extent plus the sprite's own size, so the sprite leaves
    // one edge completely before it enters at the other.
    const long long spanX = static_cast<long long>(s.Right) + Width;
    const long long spanY = static_cast<long long>(s.Bottom) + Height;
    if (spanX <= 0 || spanY <= 0)
        return TGameSprite::GetBounds();
    long long x = TruncToInt(AbsoluteX()) % spanX;
    long long y = TruncToInt(AbsoluteY()) % spanY;
    if (x < 0)
        x += spanX;
    if (y < 0)
        y += spanY;
    if (x > s.Right)
        x -= spanX;
    if (y > s.Bottom)
        y -= spanY;
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    return TRect {left, top, left + Width, top + Height};
}

} // namespace korvella
