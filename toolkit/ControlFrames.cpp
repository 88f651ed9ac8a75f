// Fallback frames of buttons and check boxes.
#include "toolkit/ControlFrames.h"

#include "platform/video/Surface.h"

#include <algorithm>
#include <cstdlib>

namespace korvella
{

namespace
{

using platform::ToRgb565;

// A two-pixel-thick straight line, clipped by the surface's checked pixel writes.
void ThickLine(platform::Surface& s, int x0, int y0, int x1, int y1, std::uint16_t colour)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        s.SetPixel(x0, y0, colour);
        s.SetPixel(x0, y0 + 1, colour);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

void DrawButtonFrame(platform::Surface& surface, const TRect& r, bool hot, bool enabled)
{
    if (r.Empty())
        return;
    const std::uint16_t face = !enabled ? ToRgb565(238, 238, 238)
        : hot                           ? ToRgb565(229, 241, 251)
                                        : ToRgb565(225, 225, 225);
    const std::uint16_t outline = !enabled ? ToRgb565(191, 191, 191)
        : hot                              ? ToRgb565(0, 120, 215)
                                           : ToRgb565(112, 112, 112);
    surface.FillRect(r, face);
    // A one-pixel light line inside the top edge gives the face a little relief.
    surface.FillRect(
        TRect {r.Left + 1, r.Top + 1, r.Right - 1, std::min(r.Top + 2, r.Bottom)}, ToRgb565(245, 245, 245));
    surface.FrameRect(r, outline);
}

void DrawCheckFrame(platform::Surface& surface, const TRect& r, bool checked, bool enabled)
{
    if (r.Empty())
        return;
    const std::uint16_t box = enabled ? ToRgb565(255, 255, 255) : ToRgb565(230, 230, 230);
    const std::uint16_t outline = enabled ? ToRgb565(51, 51, 51) : ToRgb565(160, 160, 160);
    const std::uint16_t tick = enabled ? ToRgb565(32, 32, 32) : ToRgb565(150, 150, 150);
    surface.FillRect(r, box);
    surface.FrameRect(r, outline);
    if (!checked || r.Width() < 6 || r.Height() < 6)
        return;
    // The tick: a short stroke down to a point a third of the way in, then a long one up.
    const int left = r.Left + 3;
    const int right = r.Right - 4;
    const int top = r.Top + 3;
    const int bottom = r.Bottom - 5;
    const int knotX = left + (right - left) / 3;
    const int midY = top + (bottom - top) / 2;
    ThickLine(surface, left, midY, knotX, bottom, tick);
    ThickLine(surface, knotX, bottom, right, top, tick);
}

} // namespace korvella
