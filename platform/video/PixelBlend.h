// Per-pixel arithmetic shared by the bitmap, transform and surface code: blend, lerp, sampling.
#pragma once

#include "platform/video/Rect.h"
#include "platform/video/Rgb565.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The per-pixel helpers sit in the innermost loops; a call per pixel would cost as much as
// the arithmetic itself.
#if defined(__GNUC__)
#define KORVELLA_PIXEL_INLINE inline __attribute__((always_inline))
#else
#define KORVELLA_PIXEL_INLINE inline
#endif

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
KORVELLA_PIXEL_INLINE Color32 Over(Color32 src, Color32 dst, std::uint32_t a)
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
KORVELLA_PIXEL_INLINE Color32 Blend(Color32 src, Color32 dst, std::uint32_t master)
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

// A row of pixels to RGB565 (alpha dropped), eight at a time with SSE2 where available.
inline void PackRow565(const Color32* in, std::uint16_t* out, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i redMask = _mm_set1_epi32(0xF800);
    const __m128i greenMask = _mm_set1_epi32(0x07E0);
    const __m128i blueMask = _mm_set1_epi32(0x001F);
    // SSE2 packs 32-bit lanes to 16 bits only with signed saturation: move the 0..FFFF values
    // into the signed range first and back after.
    const __m128i bias32 = _mm_set1_epi32(0x8000);
    const __m128i bias16 = _mm_set1_epi16(static_cast<short>(0x8000));
    const auto pack4 = [&](__m128i p) {
        const __m128i v = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 8), redMask),
                                           _mm_and_si128(_mm_srli_epi32(p, 5), greenMask)),
            _mm_and_si128(_mm_srli_epi32(p, 3), blueMask));
        return _mm_sub_epi32(v, bias32);
    };
    for (; i + 8 <= count; i += 8) {
        const __m128i a = pack4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
        const __m128i b = pack4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_packs_epi32(a, b), bias16));
    }
#endif
    for (; i < count; ++i)
        out[i] = ToRgb565(in[i]);
}

// Blends a row of pixels onto another by their alpha times `master`. Groups of four that are
// all invisible are skipped and, at full master alpha, groups all opaque are copied, which is
// most of a card or a glyph.
inline void BlendRow(const Color32* in, Color32* out, int count, std::uint32_t master)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i alpha = _mm_srli_epi32(p, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF)
            continue;
        if (master == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, full)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), p);
            continue;
        }
        for (int k = i; k < i + 4; ++k)
            out[k] = Blend(in[k], out[k], master);
    }
#endif
    for (; i < count; ++i)
        out[i] = Blend(in[i], out[i], master);
}

// Linear mix of two pixels, `w` 0..256 the weight of `b`; equal inputs come out unchanged.
inline Color32 Lerp(Color32 a, Color32 b, std::uint32_t w)
{
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(__SSE2__)
// Sixteen-bit weight vectors for the bilinear mix, one load each: `Broadcast[w]` holds w in
// all eight lanes; `Across[w]` holds 256 - w in lanes 0..3 and w in lanes 4..7.
struct alignas(16) WeightTables {
    std::int16_t Broadcast[257][8];
    std::int16_t Across[256][8];
};

inline const WeightTables& Weights()
{
    static const WeightTables tables = [] {
        WeightTables t {};
        for (int w = 0; w <= 256; ++w)
            for (int lane = 0; lane < 8; ++lane)
                t.Broadcast[w][lane] = static_cast<std::int16_t>(w);
        for (int w = 0; w < 256; ++w)
            for (int lane = 0; lane < 8; ++lane)
                t.Across[w][lane] = static_cast<std::int16_t>(lane < 4 ? 256 - w : w);
        return t;
    }();
    return tables;
}

// Mixes two pixel pairs given as 16-bit lanes (left pixel's channels in lanes 0..3, right
// pixel's in 4..7): first the rows by `wy`, then the columns by `wx`.
KORVELLA_PIXEL_INLINE Color32 Mix4(__m128i top, __m128i bottom, std::uint32_t wx, std::uint32_t wy)
{
    const WeightTables& w = Weights();
    const __m128i iwy = _mm_load_si128(reinterpret_cast<const __m128i*>(w.Broadcast[256 - wy]));
    const __m128i wyv = _mm_load_si128(reinterpret_cast<const __m128i*>(w.Broadcast[wy]));
    const __m128i columns
        = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, iwy), _mm_mullo_epi16(bottom, wyv)), 8);
    const __m128i weighted
        = _mm_mullo_epi16(columns, _mm_load_si128(reinterpret_cast<const __m128i*>(w.Across[wx])));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return static_cast<Color32>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}
#endif

// Bilinear sample of a bitmap at (u, v) given in 24.8 fixed point, where integer values are
// pixel centres; neighbours outside `clip` are replaced by the nearest pixel inside it.
// Rows are mixed first, then the two columns: the same arithmetic on every machine, with
// SSE2 doing the four channels of both columns at once where it is available.
KORVELLA_PIXEL_INLINE Color32 SampleLinear(const Color32* bits, int stride, const Rect& clip, int u, int v)
{
    int x0 = u >> 8;
    int y0 = v >> 8;
    std::uint32_t wx = static_cast<std::uint32_t>(u) & 0xFFu;
    std::uint32_t wy = static_cast<std::uint32_t>(v) & 0xFFu;
#if defined(__SSE2__)
    // Inside, both neighbours of each row are adjacent in memory: one 8-byte load per row.
    if (static_cast<unsigned>(x0 - clip.Left) < static_cast<unsigned>(clip.Width() - 1)
        && static_cast<unsigned>(y0 - clip.Top) < static_cast<unsigned>(clip.Height() - 1)) {
        const Color32* p = bits + static_cast<std::ptrdiff_t>(y0) * stride + x0;
        const __m128i zero = _mm_setzero_si128();
        const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i bottom
            = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
        return Mix4(top, bottom, wx, wy);
    }
#endif
    int x1 = x0 + 1;
    int y1 = y0 + 1;
    if (x0 < clip.Left) {
        x0 = x1 = clip.Left;
        wx = 0;
    } else if (x0 >= clip.Right - 1) {
        x0 = x1 = clip.Right - 1;
        wx = 0;
    }
    if (y0 < clip.Top) {
        y0 = y1 = clip.Top;
        wy = 0;
    } else if (y0 >= clip.Bottom - 1) {
        y0 = y1 = clip.Bottom - 1;
        wy = 0;
    }
    const Color32* r0 = bits + static_cast<std::ptrdiff_t>(y0) * stride;
    const Color32* r1 = bits + static_cast<std::ptrdiff_t>(y1) * stride;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r0[x0])),
                                              _mm_cvtsi32_si128(static_cast<int>(r0[x1]))),
        zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r1[x0])),
                                                 _mm_cvtsi32_si128(static_cast<int>(r1[x1]))),
        zero);
    return Mix4(top, bottom, wx, wy);
#else
    return Lerp(Lerp(r0[x0], r1[x0], wy), Lerp(r0[x1], r1[x1], wy), wx);
#endif
}

} // namespace korvella::platform::pixel
