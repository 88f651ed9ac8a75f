// Software presentation of the back surface: one table lookup per pixel covers the RGB565
// expansion and the gamma ramp together; scaling is nearest or bilinear on packed pixels.
#include "platform/core/FramePresenter.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvella::platform
{

namespace
{

// Mixes two packed 8-bit-channel pixels: `weight` 0..256 of `b`, the rest of `a`. Two
// channels share each multiply, which the 0x00FF00FF masks keep apart.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
{
    // Each 8-bit channel times at most 256 stays below 0x10000, so a channel's sum never spills
    // into its neighbour; e.g. channels 0x10 and 0x30 at weight 128 give (16*128 + 48*128) >> 8 =
    // 32.
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    // Green and alpha are moved down into the same two lanes; masking with 0xFF00FF00 instead of
    // shifting back leaves each result byte where it came from.
    const std::uint32_t ag
        = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return rb | ag;
}

using Tap = ScaleTap;

// The source neighbours of a destination pixel's centre, worked out in 16.16 fixed point.
Tap TapFor(int dest, int destSize, int sourceSize)
{
    // The destination centre is mapped into source pixels and moved back half a source pixel, so
    // weight 0 means exactly on a source pixel. With destSize 4 and sourceSize 2: dest 0 gives
    // -16384 ({0,0,0}), dest 1 gives 16384 ({0,1,64}), dest 2 gives 49152 ({0,1,192}), dest 3
    // gives 81920 (past the last pair, so {1,1,0}).
    const std::int64_t pos
        = ((std::int64_t(dest) * 2 + 1) * sourceSize * 65536) / (std::int64_t(destSize) * 2) - 32768;
    if (pos <= 0)
        return {0, 0, 0};
    const int first = static_cast<int>(pos >> 16);
    if (first >= sourceSize - 1)
        return {sourceSize - 1, sourceSize - 1, 0};
    // The fraction's top 8 bits become the weight, so it lies in 0..255 here.
    return {first, first + 1, static_cast<std::uint32_t>((pos & 0xFFFF) >> 8)};
}

// out[x] = Mix(upper[x], lower[x], weight) for a whole row; SSE2 does four pixels a step with
// the very same arithmetic, so both paths give identical pixels.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out, int count,
    std::uint32_t weight)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
    for (; x + 4 <= count; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        // Unpacking against zero widens the bytes of two pixels to 16-bit lanes; a*keep + b*weight
        // is at most 255*256, so the add never wraps and the logical shift matches Mix's >> 8.
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep),
                                               _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take)),
            8);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep),
                                                _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take)),
            8);
        // After the shift every lane is at most 255, so the saturating pack only narrows back to
        // bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    // Finishes the last count % 4 pixels, or the whole row without SSE2.
    for (; x < count; ++x)
        out[x] = Mix(upper[x], lower[x], weight);
}

// out[x] = Mix(row[taps[x].First], row[taps[x].First + 1], taps[x].Weight); `row` has one
// spare pixel past its end so the second tap may always be read (its weight is then 0).
// `lanes[x]` holds the tap's weights as SSE2 wants them: 256 - Weight four times, then Weight
// four times.
void StretchRow(const std::uint32_t* row, const Tap* taps, const std::array<std::int16_t, 8>* lanes,
    std::uint32_t* out, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 2 <= count; x += 2) {
        // Eight bytes at row + First are both neighbours; widened, pixel First fills lanes 0..3
        // and First + 1 lanes 4..7, which is why `lanes` lists the keep weight first.
        const __m128i pair0
            = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[x].First)), zero);
        const __m128i pair1 = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[x + 1].First)), zero);
        const __m128i product0
            = _mm_mullo_epi16(pair0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[x].data())));
        const __m128i product1
            = _mm_mullo_epi16(pair1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[x + 1].data())));
        // The low halves gather both pixels' First*keep products and the high halves their
        // Second*weight products, so one add yields the two mixed pixels side by side.
        const __m128i sum
            = _mm_add_epi16(_mm_unpacklo_epi64(product0, product1), _mm_unpackhi_epi64(product0, product1));
        // Only the low 8 bytes, the two new pixels, are stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero));
    }
#else
    (void)lanes;
#endif
    for (; x < count; ++x)
        out[x] = Mix(row[taps[x].First], row[taps[x].First + 1], taps[x].Weight);
}

// Sets `count` pixels to `value`.
void FillPixels(std::uint32_t* out, int count, std::uint32_t value)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (; x + 4 <= count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
#endif
    for (; x < count; ++x)
        out[x] = value;
}

} // namespace

// lut_ must hold all 65536 RGB565 values before RebuildLookup fills it for the identity ramp and
// the default layout.
FramePresenter::FramePresenter()
    : gamma_(GammaRamp::Identity())
    , lut_(65536)
{
    RebuildLookup();
}

void FramePresenter::SetGammaRamp(const GammaRamp& ramp)
{
    // A rebuild walks all 65536 entries, so an unchanged ramp, which GameWindow passes every
    // frame, costs only the comparison.
    if (ramp == gamma_)
        return;
    gamma_ = ramp;
    RebuildLookup();
}

void FramePresenter::SetLayout(const PixelLayout& layout)
{
    if (layout == layout_)
        return;
    layout_ = layout;
    RebuildLookup();
}

void FramePresenter::RebuildLookup()
{
    // The channel byte no colour uses is set, so formats with alpha show opaque.
    std::uint32_t spare = 0xFFFFFFFFu;
    // With the default shifts 16, 8 and 0 the unused byte is the top one, so spare ends as
    // 0xFF000000.
    for (int shift : {layout_.RedShift, layout_.GreenShift, layout_.BlueShift})
        spare &= ~(0xFFu << shift);
    // Only the spare byte is set, so every colour channel of the bar colour is zero in this
    // layout.
    opaqueBlack_ = spare;
    for (std::uint32_t p = 0; p < 65536; ++p) {
        const std::uint32_t r5 = (p >> 11) & 0x1F;
        const std::uint32_t g6 = (p >> 5) & 0x3F;
        const std::uint32_t b5 = p & 0x1F;
        // Repeating the top bits into the low ones stretches 0..31 over 0..255 (31 gives 248 | 7 =
        // 255, 16 gives 128 | 4 = 132); the ramp entry is then shifted down to one byte.
        const std::uint32_t r = gamma_.Red[(r5 << 3) | (r5 >> 2)] >> 8;
        // Green has six bits, so it shifts by 2 and refills from its top 2 bits: 63 gives 252 | 3
        // = 255.
        const std::uint32_t g = gamma_.Green[(g6 << 2) | (g6 >> 4)] >> 8;
        const std::uint32_t b = gamma_.Blue[(b5 << 3) | (b5 >> 2)] >> 8;
        lut_[p] = spare | (r << layout_.RedShift) | (g << layout_.GreenShift) | (b << layout_.BlueShift);
    }
}

void FramePresenter::Present(const Surface& surface, const Rect& source, const PixelTarget& target,
    const Rect& picture, ScaleMode mode, Bars bars)
{
    if (target.Pixels == nullptr || target.Width <= 0 || target.Height <= 0)
        return;
    const Rect src = source.Intersect(surface.ClientRect());
    // Letterbox pictures always lie inside the window; anything else shows only black.
    const bool fits = picture.Intersect({0, 0, target.Width, target.Height}) == picture;
    if (src.Empty() || picture.Empty() || !fits) {
        // With an empty picture FillOutside blackens every row.
        FillOutside(target, {});
        return;
    }
    // With AlreadyBlack the caller vouches that the bars around this picture are still black, so
    // only the picture is written.
    if (bars == Bars::Draw)
        FillOutside(target, picture);
    // 800x600 into 1600x1200 is exact doubling, and an equal size counts too; 400 wide from 800
    // fails (400 % 800 = 400) and is filtered in Smooth mode.
    const bool wholeFactor = picture.Width() % src.Width() == 0 && picture.Height() % src.Height() == 0;
    if (mode == ScaleMode::Sharp || wholeFactor)
        PresentNearest(surface, src, target, picture);
    else
        PresentBilinear(surface, src, target, picture);
}

void FramePresenter::FillOutside(const PixelTarget& target, const Rect& picture)
{
    // Bars stay black whatever the gamma ramp says.
    const std::uint32_t bar = opaqueBlack_;
    for (int y = 0; y < target.Height; ++y) {
        std::uint32_t* row = target.Pixels + std::ptrdiff_t(y) * target.PitchPixels;
        // Rows above or below the picture, or every row for an empty picture, are all bar; rows
        // across it fill only left of Left and from Right to the edge.
        if (y < picture.Top || y >= picture.Bottom || picture.Empty()) {
            FillPixels(row, target.Width, bar);
            continue;
        }
        FillPixels(row, picture.Left, bar);
        FillPixels(row + picture.Right, target.Width - picture.Right, bar);
    }
}

void FramePresenter::PresentNearest(
    const Surface& surface, const Rect& src, const PixelTarget& target, const Rect& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    const std::uint32_t* lut = lut_.data();
    if (width == src.Width() && height == src.Height()) {
        for (int y = 0; y < height; ++y) {
            const std::uint16_t* in = surface.Row(src.Top + y) + src.Left;
            std::uint32_t* out
                = target.Pixels + std::ptrdiff_t(picture.Top + y) * target.PitchPixels + picture.Left;
            for (int x = 0; x < width; ++x)
                out[x] = lut[in[x]];
        }
        return;
    }
    // Each column's source column, floor(x * srcWidth / width), is computed once for all rows;
    // source 800 into width 1200 maps columns 0..3 to 0, 0, 1, 2. The 64-bit product keeps large
    // sizes from overflowing.
    columns_.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns_[static_cast<std::size_t>(x)]
            = src.Left + static_cast<int>(std::int64_t(x) * src.Width() / width);
    const int* columns = columns_.data();
    int lastSourceRow = -1;
    const std::uint32_t* lastOut = nullptr;
    for (int y = 0; y < height; ++y) {
        const int sourceRow = src.Top + static_cast<int>(std::int64_t(y) * src.Height() / height);
        std::uint32_t* out
            = target.Pixels + std::ptrdiff_t(picture.Top + y) * target.PitchPixels + picture.Left;
        if (sourceRow == lastSourceRow) {
            // Enlarged rows repeat: copy the row just made instead of looking it up again.
            std::memcpy(out, lastOut, std::size_t(width) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint16_t* in = surface.Row(sourceRow);
        for (int x = 0; x < width; ++x)
            out[x] = lut[in[columns[x]]];
        lastSourceRow = sourceRow;
        lastOut = out;
    }
}

void FramePresenter::PresentBilinear(
    const Surface& surface, const Rect& src, const PixelTarget& target, const Rect& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    // Column taps depend only on the picture width and source width, so they are rebuilt only when
    // one of those changes.
    if (columnTaps_.size() != static_cast<std::size_t>(width) || tapsSourceWidth_ != src.Width()) {
        columnTaps_.resize(static_cast<std::size_t>(width));
        columnLanes_.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            Tap tap = TapFor(x, width, src.Width());
            tap.Weight = tap.Second == tap.First ? 0 : tap.Weight;
            columnTaps_[static_cast<std::size_t>(x)] = tap;
            const auto keep = static_cast<std::int16_t>(256 - tap.Weight);
            const auto take = static_cast<std::int16_t>(tap.Weight);
            columnLanes_[static_cast<std::size_t>(x)] = {keep, keep, keep, keep, take, take, take, take};
        }
        tapsSourceWidth_ = src.Width();
    }
    rowScratch_.resize(static_cast<std::size_t>(src.Width()) + 1);
    upperRow_.resize(static_cast<std::size_t>(width));
    lowerRow_.resize(static_cast<std::size_t>(width));

    // One source row looked up through the gamma table and stretched across the width.
    const auto stretchRow = [&](int row, std::vector<std::uint32_t>& into) {
        const std::uint16_t* in = surface.Row(src.Top + row) + src.Left;
        std::uint32_t* shown = rowScratch_.data();
        for (int x = 0; x < src.Width(); ++x)
            shown[x] = lut_[in[x]];
        // The spare pixel repeats the last one, so StretchRow reading First + 1 at the right edge
        // stays inside rowScratch_.
        shown[src.Width()] = shown[src.Width() - 1];
        StretchRow(shown, columnTaps_.data(), columnLanes_.data(), into.data(), width);
    };

    // The source rows upperRow_ and lowerRow_ hold, already stretched; -1 means none yet this
    // frame.
    int upperSource = -1;
    int lowerSource = -1;
    for (int y = 0; y < height; ++y) {
        const Tap tap = TapFor(y, height, src.Height());
        // Moving down one source row turns the old lower neighbour into the new upper one, so the
        // buffers are swapped rather than stretching that row again.
        if (tap.First != upperSource) {
            if (tap.First == lowerSource) {
                upperRow_.swap(lowerRow_);
                std::swap(upperSource, lowerSource);
            } else {
                stretchRow(tap.First, upperRow_);
                upperSource = tap.First;
            }
        }
        std::uint32_t* out
            = target.Pixels + std::ptrdiff_t(picture.Top + y) * target.PitchPixels + picture.Left;
        // Weight 0 (exactly on a source row, or clamped at an edge) needs only the upper row, so
        // the lower one is neither stretched nor mixed.
        if (tap.Weight == 0) {
            std::memcpy(out, upperRow_.data(), std::size_t(width) * sizeof(std::uint32_t));
            continue;
        }
        // After a swap the lower buffer holds the row above, so it is stretched anew whenever it
        // is not Second.
        if (tap.Second != lowerSource) {
            stretchRow(tap.Second, lowerRow_);
            lowerSource = tap.Second;
        }
        MixRows(upperRow_.data(), lowerRow_.data(), out, width, tap.Weight);
    }
}

} // namespace korvella::platform
