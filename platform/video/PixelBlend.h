// Per-pixel arithmetic shared by the bitmap, transform and surface code: blend, lerp, sampling.
#pragma once

#include "platform/video/Rect.h"
#include "platform/video/Rgb565.h"

#include <cstddef>
#include <cstdint>

namespace korvella::platform::pixel
{

// Rounded division by 255 of two 16-bit lanes at once (bits 0..15 and 16..31).
inline std::uint32_t Div255Lanes(std::uint32_t v)
{
    v += 0x00800080u;
    return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// `src` over `dst` with opacity `a` 0..255 (already multiplied by any master alpha):
// colour = (src * a + dst * (255 - a)) / 255 rounded; alpha = a + dstA * (255 - a) / 255.
inline Color32 Over(Color32 src, Color32 dst, std::uint32_t a)
{
    const std::uint32_t na = 255 - a;
    const std::uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * na;
    const std::uint32_t ag = (((src >> 8) & 0xFFu) | 0x00FF0000u) * a + ((dst >> 8) & 0x00FF00FFu) * na;
    return Div255Lanes(rb) | (Div255Lanes(ag) << 8);
}

// Opacity of a source pixel under a master alpha, 0..255.
inline std::uint32_t EffectiveAlpha(Color32 src, std::uint32_t master)
{
    const std::uint32_t v = (src >> 24) * master + 128;
    return (v + (v >> 8)) >> 8;
}

// Blends `src` onto `dst` by the source's alpha times `master`.
inline Color32 Blend(Color32 src, Color32 dst, std::uint32_t master)
{
    const std::uint32_t a = EffectiveAlpha(src, master);
    if (a == 0)
        return dst;
    if (a == 255)
        return src;
    return Over(src, dst, a);
}

// The same onto an RGB565 pixel (read as opaque).
inline std::uint16_t Blend565(Color32 src, std::uint16_t dst, std::uint32_t master)
{
    const std::uint32_t a = EffectiveAlpha(src, master);
    if (a == 0)
        return dst;
    if (a == 255)
        return ToRgb565(src);
    return ToRgb565(Over(src, FromRgb565(dst), a));
}

// Linear mix of two pixels, `w` 0..256 the weight of `b`; equal inputs come out unchanged.
inline Color32 Lerp(Color32 a, Color32 b, std::uint32_t w)
{
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// Bilinear sample of a bitmap at (u, v) given in 24.8 fixed point, where integer values are
// pixel centres; neighbours outside `clip` are replaced by the nearest pixel inside it.
inline Color32 SampleLinear(const Color32* bits, int stride, const Rect& clip, int u, int v)
{
    int x0 = u >> 8;
    int y0 = v >> 8;
    const std::uint32_t wx = static_cast<std::uint32_t>(u) & 0xFFu;
    const std::uint32_t wy = static_cast<std::uint32_t>(v) & 0xFFu;
    int x1 = x0 + 1;
    int y1 = y0 + 1;
    if (x0 < clip.Left)
        x0 = x1 = clip.Left;
    else if (x0 >= clip.Right - 1)
        x0 = x1 = clip.Right - 1;
    if (y0 < clip.Top)
        y0 = y1 = clip.Top;
    else if (y0 >= clip.Bottom - 1)
        y0 = y1 = clip.Bottom - 1;
    const Color32* r0 = bits + static_cast<std::ptrdiff_t>(y0) * stride;
    const Color32* r1 = bits + static_cast<std::ptrdiff_t>(y1) * stride;
    return Lerp(Lerp(r0[x0], r0[x1], wx), Lerp(r1[x0], r1[x1], wx), wy);
}

} // namespace korvella::platform::pixel
