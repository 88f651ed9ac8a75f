// ARGB bitmap storage, copies, blends, stretching and the exchange with RGB565 surfaces.
#include "platform/video/Bitmap32.h"

#include "platform/video/PixelBlend.h"
#include "platform/video/Surface.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace korvella::platform
{

namespace
{

// Walks the destination pixels of a scaled draw of `srcRect` into `dstRect` (clipped to
// `dstClient`), handing each destination pixel and its sampled source colour to `put`.
template<typename Put>
void ForEachScaled(
    const Bitmap32& src, const Rect& dstClient, const Rect& dstRect, const Rect& srcRect, Put put)
{
    // srcClip limits sampling to pixels that exist. The scale comes from the unclipped srcRect and
    // dstRect, so a source rectangle partly outside the bitmap keeps its scale.
    const Rect srcClip = srcRect.Intersect(src.BoundsRect());
    const Rect d = dstRect.Intersect(dstClient);
    if (d.Empty() || srcClip.Empty() || dstRect.Empty() || srcRect.Empty())
        return;
    // Source position of destination pixel centres, 16.16 fixed point.
    const long long stepX = (static_cast<long long>(srcRect.Width()) << 16) / dstRect.Width();
    // Steps are source pixels per destination pixel in 16.16 fixed point. A 4-wide source into an
    // 8-wide destination gives stepX 0x8000 (0.5).
    const long long stepY = (static_cast<long long>(srcRect.Height()) << 16) / dstRect.Height();
    const bool linear = src.GetStretchFilter() == StretchFilter::Linear;
    for (int y = d.Top; y < d.Bottom; ++y) {
        // Adds half a step to sample at the destination pixel's centre: with step 0.5, destination
        // row 0 maps to 0.25 and row 1 to 0.75.
        const long long fy
            = (static_cast<long long>(srcRect.Top) << 16) + stepY * (y - dstRect.Top) + stepY / 2;
        for (int x = d.Left; x < d.Right; ++x) {
            const long long fx
                = (static_cast<long long>(srcRect.Left) << 16) + stepX * (x - dstRect.Left) + stepX / 2;
            Color32 c;
            if (linear) {
                // Pixel centres sit at integer + 0.5; shift so integer values are centres.
                const int u = static_cast<int>((fx - 0x8000) >> 8);
                const int v = static_cast<int>((fy - 0x8000) >> 8);
                c = pixel::SampleLinear(src.Bits(), src.Width(), srcClip, u, v);
            } else {
                // Truncation picks the source pixel containing the sample point, clamped into
                // srcClip so the edges repeat.
                const int sx = std::clamp(static_cast<int>(fx >> 16), srcClip.Left, srcClip.Right - 1);
                const int sy = std::clamp(static_cast<int>(fy >> 16), srcClip.Top, srcClip.Bottom - 1);
                c = src.Row(sy)[sx];
            }
            put(x, y, c);
        }
    }
}

// RGB565 -> ARGB by two table lookups: red and the upper half of green come from the high
// byte, the lower half of green and blue from the low byte, and the bit-repeating expansion
// of each part lands in separate bits, so the two halves simply OR together.
struct ExpandTables {
    std::array<Color32, 256> High {};
    std::array<Color32, 256> Low {};
};

constexpr ExpandTables MakeExpandTables()
{
    ExpandTables t;
    for (unsigned i = 0; i < 256; ++i) {
        // High entries have kOpaqueBlack's bits cleared and Low entries have them set, so the OR
        // in Expand565 sets them exactly once.
        t.High[i] = FromRgb565(static_cast<std::uint16_t>(i << 8)) & ~kOpaqueBlack;
        t.Low[i] = FromRgb565(static_cast<std::uint16_t>(i)) | kOpaqueBlack;
    }
    return t;
}

// Built at compile time, so lookups never depend on static initialisation order.
constexpr ExpandTables kExpand = MakeExpandTables();

inline Color32 Expand565(std::uint16_t p)
{
    return kExpand.High[p >> 8] | kExpand.Low[p & 0xFF];
}

} // namespace

Bitmap32::Bitmap32(int width, int height)
{
    SetSize(width, height);
}

void Bitmap32::SetSize(int width, int height)
{
    // Negative sizes become 0, and a zero in either dimension zeroes both, so SetSize(5, 0) gives
    // 0 by 0 and Empty agrees with the pixel count.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (width_ == 0 || height_ == 0)
        width_ = height_ = 0;
    // assign replaces all old content, even when the size is unchanged.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kOpaqueBlack);
}

Color32* Bitmap32::Row(int y)
{
    assert(y >= 0 && y < height_);
    // The offset is computed in ptrdiff_t, so large bitmaps do not overflow int.
    return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_;
}

const Color32* Bitmap32::Row(int y) const
{
    assert(y >= 0 && y < height_);
    return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_;
}

Color32 Bitmap32::Pixel(int x, int y) const
{
    return BoundsRect().Contains(x, y) ? Row(y)[x] : 0;
}

void Bitmap32::SetPixel(int x, int y, Color32 colour)
{
    if (BoundsRect().Contains(x, y))
        Row(y)[x] = colour;
}

void Bitmap32::Clear(Color32 colour)
{
    std::fill(pixels_.begin(), pixels_.end(), colour);
}

void Bitmap32::FillRect(const Rect& rect, Color32 colour)
{
    const Rect r = rect.Intersect(BoundsRect());
    if (r.Empty())
        return;
    for (int y = r.Top; y < r.Bottom; ++y)
        std::fill_n(Row(y) + r.Left, r.Width(), colour);
}

void Bitmap32::SetMasterAlpha(int alpha)
{
    masterAlpha_ = std::clamp(alpha, 0, 255);
}

void Bitmap32::CopyFrom(int x, int y, const Bitmap32& src, const Rect& srcRect)
{
    Rect s = srcRect;
    // The copy below uses s, x and y as ClipBlit leaves them, and returns early when nothing is
    // left.
    if (!ClipBlit(src.BoundsRect(), BoundsRect(), s, x, y))
        return;
    // A copy within the same bitmap goes through a temporary, because rows may overlap and memcpy
    // must not be given overlapping ranges.
    if (&src == this) {
        Bitmap32 copy(s.Width(), s.Height());
        copy.CopyFrom(0, 0, *this, s);
        CopyFrom(x, y, copy, copy.BoundsRect());
        return;
    }
    // Each Color32 pixel is 4 bytes, so each row is copied with a single memcpy.
    for (int row = 0; row < s.Height(); ++row)
        std::memcpy(Row(y + row) + x, src.Row(s.Top + row) + s.Left, static_cast<std::size_t>(s.Width()) * 4);
}

void Bitmap32::CopyFrom(int x, int y, const Surface& src, const Rect& srcRect)
{
    Rect s = srcRect;
    if (!ClipBlit(src.ClientRect(), BoundsRect(), s, x, y))
        return;
    for (int row = 0; row < s.Height(); ++row) {
        const std::uint16_t* in = src.Row(s.Top + row) + s.Left;
        Color32* out = Row(y + row) + x;
        for (int i = 0; i < s.Width(); ++i)
            out[i] = Expand565(in[i]);
    }
}

void Bitmap32::ReadFrom(const Surface& src, const Rect& area)
{
    // SetSize clears to opaque black first, so the parts of `area` outside the surface keep that
    // colour. An area with negative size gives an empty bitmap.
    SetSize(area.Width(), area.Height());
    CopyFrom(0, 0, src, area);
}

void Bitmap32::WriteTo(Surface& dst, int x, int y, const Rect& srcRect) const
{
    Rect s = srcRect;
    if (!ClipBlit(BoundsRect(), dst.ClientRect(), s, x, y))
        return;
    for (int row = 0; row < s.Height(); ++row) {
        pixel::PackRow565(Row(s.Top + row) + s.Left, dst.Row(y + row) + x, s.Width());
    }
}

void Bitmap32::WriteTo(Surface& dst, int x, int y) const
{
    WriteTo(dst, x, y, BoundsRect());
}

void Bitmap32::DrawTo(Bitmap32& dst, int x, int y, const Rect& srcRect) const
{
    // Opaque mode ignores the master alpha entirely, even 0, and copies alpha along with colour.
    if (drawMode_ == DrawMode::Opaque) {
        dst.CopyFrom(x, y, *this, srcRect);
        return;
    }
    Rect s = srcRect;
    if (masterAlpha_ == 0 || !ClipBlit(BoundsRect(), dst.BoundsRect(), s, x, y))
        return;
    // A draw onto itself goes through a copy that carries the draw mode and master alpha, so it
    // takes the blend path below rather than the opaque shortcut.
    if (&dst == this) {
        Bitmap32 copy(s.Width(), s.Height());
        copy.CopyFrom(0, 0, *this, s);
        copy.drawMode_ = drawMode_;
        copy.masterAlpha_ = masterAlpha_;
        copy.DrawTo(dst, x, y, copy.BoundsRect());
        return;
    }
    const auto master = static_cast<std::uint32_t>(masterAlpha_);
    for (int row = 0; row < s.Height(); ++row) {
        pixel::BlendRow(Row(s.Top + row) + s.Left, dst.Row(y + row) + x, s.Width(), master);
    }
}

void Bitmap32::DrawTo(Bitmap32& dst, int x, int y) const
{
    DrawTo(dst, x, y, BoundsRect());
}

void Bitmap32::DrawTo(Surface& dst, int x, int y, const Rect& srcRect) const
{
    if (drawMode_ == DrawMode::Opaque) {
        WriteTo(dst, x, y, srcRect);
        return;
    }
    Rect s = srcRect;
    if (masterAlpha_ == 0 || !ClipBlit(BoundsRect(), dst.ClientRect(), s, x, y))
        return;
    const auto master = static_cast<std::uint32_t>(masterAlpha_);
    for (int row = 0; row < s.Height(); ++row) {
        const Color32* in = Row(s.Top + row) + s.Left;
        std::uint16_t* out = dst.Row(y + row) + x;
        // Blends pixel by pixel with the existing RGB565 value as the target.
        for (int i = 0; i < s.Width(); ++i)
            out[i] = pixel::Blend565(in[i], out[i], master);
    }
}

void Bitmap32::DrawTo(Surface& dst, int x, int y) const
{
    DrawTo(dst, x, y, BoundsRect());
}

void Bitmap32::StretchTo(Bitmap32& dst, const Rect& dstRect, const Rect& srcRect) const
{
    // The copy is of the whole bitmap, including draw mode, master alpha and filter, so the scaled
    // draw reads unchanged source pixels.
    if (&dst == this) {
        Bitmap32 copy = *this;
        copy.StretchTo(dst, dstRect, srcRect);
        return;
    }
    // In Blend mode a master alpha of 0 draws nothing. Opaque mode writes the sampled colour with
    // its alpha.
    if (drawMode_ == DrawMode::Blend && masterAlpha_ == 0)
        return;
    const bool blend = drawMode_ == DrawMode::Blend;
    const auto master = static_cast<std::uint32_t>(masterAlpha_);
    ForEachScaled(*this, dst.BoundsRect(), dstRect, srcRect, [&](int x, int y, Color32 c) {
        Color32& out = dst.Row(y)[x];
        out = blend ? pixel::Blend(c, out, master) : c;
    });
}

void Bitmap32::StretchTo(Surface& dst, const Rect& dstRect, const Rect& srcRect) const
{
    if (drawMode_ == DrawMode::Blend && masterAlpha_ == 0)
        return;
    const bool blend = drawMode_ == DrawMode::Blend;
    const auto master = static_cast<std::uint32_t>(masterAlpha_);
    ForEachScaled(*this, dst.ClientRect(), dstRect, srcRect, [&](int x, int y, Color32 c) {
        std::uint16_t& out = dst.Row(y)[x];
        // Opaque stretching onto a surface drops alpha through ToRgb565.
        out = blend ? pixel::Blend565(c, out, master) : ToRgb565(c);
    });
}

void Bitmap32::AlphaFromIntensity(const Bitmap32& mask)
{
    // Only the overlap anchored at the top-left corner is processed, so the two bitmaps may differ
    // in size.
    const int w = std::min(width_, mask.width_);
    const int h = std::min(height_, mask.height_);
    for (int y = 0; y < h; ++y) {
        const Color32* in = mask.Row(y);
        Color32* out = Row(y);
        for (int x = 0; x < w; ++x)
            out[x] = (out[x] & 0x00FFFFFFu) | (static_cast<Color32>(Intensity(in[x])) << 24);
    }
}

void Bitmap32::SetAlpha(int alpha)
{
    // Clamped first, so SetAlpha(300) writes 255 and SetAlpha(-1) writes 0.
    const Color32 a = static_cast<Color32>(std::clamp(alpha, 0, 255)) << 24;
    for (Color32& p : pixels_)
        p = (p & 0x00FFFFFFu) | a;
}

Surface Bitmap32::ToSurface() const
{
    // A surface of the same size; an empty bitmap gives a 0 by 0 surface.
    Surface result(width_, height_);
    WriteTo(result, 0, 0);
    return result;
}

Bitmap32 Bitmap32::FromSurface(const Surface& src)
{
    Bitmap32 result;
    // The result is sized to the surface's client rectangle.
    result.ReadFrom(src, src.ClientRect());
    return result;
}

} // namespace korvella::platform
