// RGB565 surface storage, clipping and the blits between surfaces.
#include "platform/video/Surface.h"

#include "platform/video/PixelBlend.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace korvella::platform
{

namespace
{

// One RGB565 pixel over another with opacity `alpha`, by the bitmaps' blending arithmetic.
inline std::uint16_t Mix565(std::uint16_t dst, std::uint16_t src, int alpha)
{
    // Both pixels are widened to opaque 32-bit colours, combined by pixel::Over with `src` as the
    // top colour, then narrowed again, so the result loses the low bits as ToRgb565 does.
    return ToRgb565(pixel::Over(FromRgb565(src), FromRgb565(dst), static_cast<std::uint32_t>(alpha)));
}

// Source coordinate of destination column/row `i` when `srcLen` pixels are scaled to `dstLen`.
inline int ScaledIndex(int i, int dstLen, int srcLen)
{
    // Samples at the centre of the destination pixel: (2i + 1) * srcLen / (2 * dstLen), with
    // 64-bit products against overflow. For srcLen 2 and dstLen 4, i = 0..3 gives 2/8, 6/8, 10/8
    // and 14/8, so the source indices are 0, 0, 1 and 1.
    return static_cast<int>((static_cast<long long>(2 * i + 1) * srcLen) / (2LL * dstLen));
}

} // namespace

Surface::Surface(int width, int height)
{
    SetSize(width, height);
}

void Surface::SetSize(int width, int height)
{
    // Negative sizes become zero. If either side is zero, both are, so an empty surface has no
    // rows and no pixels.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (width_ == 0 || height_ == 0)
        width_ = height_ = 0;
    // Rows are packed with no padding. Row() steps by pitch_, so changing one without the other
    // breaks every row address.
    pitch_ = width_;
    // Resizing discards the old pixels and clears every pixel to 0.
    pixels_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height_), 0);
}

std::uint16_t* Surface::Row(int y)
{
    // Only an assert guards the row index, so callers must clip first, as the drawing methods
    // below do.
    assert(y >= 0 && y < height_);
    return pixels_.data() + static_cast<std::ptrdiff_t>(y) * pitch_;
}

const std::uint16_t* Surface::Row(int y) const
{
    assert(y >= 0 && y < height_);
    return pixels_.data() + static_cast<std::ptrdiff_t>(y) * pitch_;
}

std::uint16_t Surface::Pixel(int x, int y) const
{
    // Reads outside ClientRect() give 0 rather than touching memory.
    if (!ClientRect().Contains(x, y))
        return 0;
    return Row(y)[x];
}

void Surface::SetPixel(int x, int y, std::uint16_t colour)
{
    if (ClientRect().Contains(x, y))
        Row(y)[x] = colour;
}

void Surface::Fill(std::uint16_t colour)
{
    // Covers the whole pixel buffer in one pass, with no clipping.
    std::fill(pixels_.begin(), pixels_.end(), colour);
}

void Surface::FillRect(const Rect& rect, std::uint16_t colour)
{
    const Rect r = rect.Intersect(ClientRect());
    if (r.Empty())
        return;
    for (int y = r.Top; y < r.Bottom; ++y)
        std::fill_n(Row(y) + r.Left, r.Width(), colour);
}

void Surface::FrameRect(const Rect& rect, std::uint16_t colour)
{
    // Each edge is a one-pixel FillRect, so clipping comes from FillRect; the corners and
    // rectangles one pixel thick are simply painted twice.
    if (rect.Empty())
        return;
    FillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1}, colour);
    FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, colour);
    FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, colour);
    FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, colour);
}

void Surface::Draw(int x, int y, const Surface& src, const Rect& srcRect, bool transparent)
{
    Rect s = srcRect;
    // Afterwards `s` and (x, y) describe only the part inside both surfaces, so the loops below
    // need no bounds checks.
    if (!ClipBlit(src.ClientRect(), ClientRect(), s, x, y))
        return;
    // The copy takes this surface's colour key, so the keyed drawing from the copy skips the same
    // pixels as a direct draw would.
    if (&src == this) {
        // Drawing a surface onto itself: take the source area out first so overlap is harmless.
        Surface copy(s.Width(), s.Height());
        copy.colorKey_ = colorKey_;
        copy.Draw(0, 0, *this, s, false);
        Draw(x, y, copy, copy.ClientRect(), transparent);
        return;
    }
    const int w = s.Width();
    // With no keying, each row is a straight copy of two bytes per pixel.
    if (!transparent || !src.HasColorKey()) {
        for (int row = 0; row < s.Height(); ++row)
            std::memcpy(Row(y + row) + x, src.Row(s.Top + row) + s.Left, static_cast<std::size_t>(w) * 2);
        return;
    }
    const std::uint16_t key = src.ColorKey();
    for (int row = 0; row < s.Height(); ++row) {
        const std::uint16_t* in = src.Row(s.Top + row) + s.Left;
        std::uint16_t* out = Row(y + row) + x;
        for (int i = 0; i < w; ++i) {
            if (in[i] != key)
                out[i] = in[i];
        }
    }
}

void Surface::Draw(int x, int y, const Surface& src, bool transparent)
{
    Draw(x, y, src, src.ClientRect(), transparent);
}

void Surface::CopyRect(const Rect& rect, const Surface& src)
{
    Draw(rect.Left, rect.Top, src, rect, false);
}

void Surface::StretchDraw(const Rect& destRect, const Surface& src, const Rect& srcRect, bool transparent)
{
    DrawAlpha(destRect, src, srcRect, transparent, 255);
}

void Surface::DrawAlpha(
    const Rect& destRect, const Surface& src, const Rect& srcRect, bool transparent, int alpha)
{
    // Out-of-range opacity is clamped; zero opacity draws nothing.
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0 || destRect.Empty() || srcRect.Empty())
        return;
    // Same size and fully opaque needs no scaling, so it goes through the clipped blit above.
    if (destRect.Width() == srcRect.Width() && destRect.Height() == srcRect.Height() && alpha == 255) {
        Draw(destRect.Left, destRect.Top, src, srcRect, transparent);
        return;
    }
    if (&src == this) {
        Surface copy(srcRect.Width(), srcRect.Height());
        copy.colorKey_ = colorKey_;
        copy.Draw(0, 0, *this, srcRect, false);
        DrawAlpha(destRect, copy, copy.ClientRect(), transparent, alpha);
        return;
    }
    // Only the visible part is walked, but positions stay relative to the full destRect so the
    // scale is unchanged by clipping.
    const Rect d = destRect.Intersect(ClientRect());
    if (d.Empty())
        return;
    const bool keyed = transparent && src.HasColorKey();
    const std::uint16_t key = src.ColorKey();
    // A one-pixel picture stretched over an area (the screens' invisible or plain scene
    // backgrounds) is a fill, or nothing at all when that pixel is the key.
    if (srcRect.Width() == 1 && srcRect.Height() == 1
        && src.ClientRect().Contains(srcRect.Left, srcRect.Top)) {
        const std::uint16_t p = src.Row(srcRect.Top)[srcRect.Left];
        if (keyed && p == key)
            return;
        if (alpha == 255) {
            FillRect(d, p);
            return;
        }
    }
    // Source columns for every destination column, computed once per call.
    std::vector<int> columns(static_cast<std::size_t>(d.Width()));
    for (int x = d.Left; x < d.Right; ++x)
        columns[static_cast<std::size_t>(x - d.Left)]
            = srcRect.Left + ScaledIndex(x - destRect.Left, destRect.Width(), srcRect.Width());
    for (int y = d.Top; y < d.Bottom; ++y) {
        const int sy = srcRect.Top + ScaledIndex(y - destRect.Top, destRect.Height(), srcRect.Height());
        // srcRect may reach past the source surface; such rows and columns are skipped and leave
        // the destination unchanged.
        if (sy < 0 || sy >= src.Height())
            continue;
        const std::uint16_t* in = src.Row(sy);
        std::uint16_t* out = Row(y);
        for (int x = d.Left; x < d.Right; ++x) {
            const int sx = columns[static_cast<std::size_t>(x - d.Left)];
            if (sx < 0 || sx >= src.Width())
                continue;
            const std::uint16_t p = in[sx];
            if (keyed && p == key)
                continue;
            // Opaque pixels are stored directly; otherwise the stored pixel is mixed under the
            // source one.
            out[x] = alpha == 255 ? p : Mix565(out[x], p, alpha);
        }
    }
}

} // namespace korvella::platform
