// Pattern arithmetic and drawing of one picture-list item.
#include "platform/video/PictureItem.h"

#include <algorithm>

namespace korvella::platform
{

// Replacing the graphic drops the drawable copy, so every draw method does nothing until `Restore`
// runs again; the pattern size and transparency settings are kept.
void PictureItem::SetPicture(Bitmap32 picture)
{
    picture_ = std::move(picture);
    Invalidate();
}

void PictureItem::SetPatternSize(int width, int height)
{
    // A negative size is stored as 0, which `PatternWidth` and `PatternHeight` read as the whole
    // picture's width or height.
    patternWidth_ = std::max(width, 0);
    patternHeight_ = std::max(height, 0);
}

int PictureItem::PatternWidth() const
{
    return patternWidth_ > 0 ? patternWidth_ : picture_.Width();
}

int PictureItem::PatternHeight() const
{
    return patternHeight_ > 0 ? patternHeight_ : picture_.Height();
}

int PictureItem::PatternColumns() const
{
    const int w = PatternWidth();
    // Integer division drops a partial column: a 100-pixel-wide picture with 30-pixel patterns
    // gives 3 columns, and its last 10 pixels belong to no pattern.
    return w > 0 ? picture_.Width() / w : 0;
}

int PictureItem::PatternRows() const
{
    const int h = PatternHeight();
    return h > 0 ? picture_.Height() / h : 0;
}

int PictureItem::PatternCount() const
{
    return PatternColumns() * PatternRows();
}

Rect PictureItem::PatternRect(int pattern) const
{
    // A picture with no whole pattern has a count of 0, so this check also keeps `columns` from
    // being 0 in the division below.
    if (pattern < 0 || pattern >= PatternCount())
        return {};
    const int columns = PatternColumns();
    // With 3 columns, pattern 4 lies in column 4 % 3 = 1 and row 4 / 3 = 1.
    return Bounds((pattern % columns) * PatternWidth(), (pattern / columns) * PatternHeight(), PatternWidth(),
        PatternHeight());
}

void PictureItem::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    // Only a ready item is rebuilt; otherwise the setting takes effect at the next `Restore`.
    if (ready_)
        Restore();
}

void PictureItem::SetTransparentColor(Color32 colour)
{
    transparentColor_ = colour;
    if (ready_)
        Restore();
}

void PictureItem::Restore()
{
    surface_ = picture_.ToSurface();
    if (transparent_)
        surface_.SetColorKey(ToRgb565(transparentColor_));
    else
        surface_.ClearColorKey();
    ready_ = true;
}

void PictureItem::Invalidate()
{
    surface_ = Surface();
    ready_ = false;
}

void PictureItem::Draw(Surface& dst, int x, int y, int pattern) const
{
    const Rect r = PatternRect(pattern);
    if (!ready_ || r.Empty())
        return;
    dst.Draw(x, y, surface_, r, transparent_);
}

void PictureItem::StretchDraw(Surface& dst, const Rect& dstRect, int pattern) const
{
    const Rect r = PatternRect(pattern);
    if (!ready_ || r.Empty())
        return;
    dst.StretchDraw(dstRect, surface_, r, transparent_);
}

void PictureItem::DrawAlpha(Surface& dst, const Rect& dstRect, int pattern, int alpha) const
{
    const Rect r = PatternRect(pattern);
    if (!ready_ || r.Empty())
        return;
    dst.DrawAlpha(dstRect, surface_, r, transparent_, alpha);
}

void PictureItem::DrawArea(Surface& dst, const Rect& dstRect, const Rect& area, int alpha) const
{
    // The area is clipped to the drawable copy's bounds, not to a pattern.
    const Rect r = area.Intersect(surface_.ClientRect());
    if (!ready_ || r.Empty())
        return;
    dst.DrawAlpha(dstRect, surface_, r, transparent_, alpha);
}

} // namespace korvella::platform
