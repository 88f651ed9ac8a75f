// A 32-bit ARGB bitmap with alpha blending, stretching and surface read-back/write-back.
#pragma once

#include "platform/video/Rect.h"
#include "platform/video/Rgb565.h"

#include <cstdint>
#include <vector>

namespace korvella::platform
{

class Surface;

// How a bitmap combines with the target when drawn onto it (or transformed into it).
enum class DrawMode {
    Opaque, // copies its pixels, alpha included
    Blend, // mixes by its pixel alpha times the master alpha
};

// How a bitmap is sampled when drawn scaled or transformed.
enum class StretchFilter {
    Nearest,
    Linear,
};

// Blending arithmetic (Blend mode): a = pixelAlpha * masterAlpha / 255; each colour channel
// becomes dst + (src - dst) * a / 255, rounded; the target alpha becomes a + dstA * (255 - a) / 255.
// On a surface the target is read as opaque RGB565, blended and written back.
// Every operation clips against both sides, so any rectangle and position is safe to pass.
class Bitmap32
{
public:
    Bitmap32() = default;
    // A bitmap of the given size cleared to opaque black; negative sizes count as 0.
    Bitmap32(int width, int height);

    // Resizes and clears to opaque black.
    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    Rect BoundsRect() const { return {0, 0, width_, height_}; }

    // Direct row access (rows are Width() pixels apart); `y` must lie in 0..Height-1.
    Color32* Row(int y);
    const Color32* Row(int y) const;
    Color32* Bits() { return pixels_.data(); }
    const Color32* Bits() const { return pixels_.data(); }

    // Checked single-pixel access: reads outside give 0, writes outside are ignored.
    Color32 Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 colour);

    void Clear(Color32 colour = kOpaqueBlack);
    void FillRect(const Rect& rect, Color32 colour);

    DrawMode GetDrawMode() const { return drawMode_; }
    void SetDrawMode(DrawMode mode) { drawMode_ = mode; }
    // 0..255; values outside are clamped.
    int MasterAlpha() const { return masterAlpha_; }
    void SetMasterAlpha(int alpha);
    StretchFilter GetStretchFilter() const { return filter_; }
    void SetStretchFilter(StretchFilter filter) { filter_ = filter; }

    // Copies `srcRect` of `src` to (x, y) unblended, alpha included.
    void CopyFrom(int x, int y, const Bitmap32& src, const Rect& srcRect);
    // Reads `srcRect` of a surface into (x, y) as opaque pixels.
    void CopyFrom(int x, int y, const Surface& src, const Rect& srcRect);
    // Resizes to `area` and reads it from the surface; parts outside the surface stay opaque black.
    void ReadFrom(const Surface& src, const Rect& area);

    // Writes `srcRect` (or all) of this bitmap to the surface at (x, y) unblended, alpha dropped.
    void WriteTo(Surface& dst, int x, int y, const Rect& srcRect) const;
    void WriteTo(Surface& dst, int x, int y) const;

    // Draws `srcRect` (or all) of this bitmap at (x, y) by its draw mode and master alpha.
    void DrawTo(Bitmap32& dst, int x, int y, const Rect& srcRect) const;
    void DrawTo(Bitmap32& dst, int x, int y) const;
    void DrawTo(Surface& dst, int x, int y, const Rect& srcRect) const;
    void DrawTo(Surface& dst, int x, int y) const;
    // The same scaled from `srcRect` into `dstRect` with this bitmap's stretch filter.
    void StretchTo(Bitmap32& dst, const Rect& dstRect, const Rect& srcRect) const;
    void StretchTo(Surface& dst, const Rect& dstRect, const Rect& srcRect) const;

    // Sets this bitmap's alpha, pixel by pixel, to the intensity of `mask`'s pixel at the same
    // place; pixels the mask does not cover keep their alpha.
    void AlphaFromIntensity(const Bitmap32& mask);
    // Sets every pixel's alpha to `alpha`, colours unchanged.
    void SetAlpha(int alpha);

    // The whole bitmap as an RGB565 surface (alpha dropped), and back (opaque).
    Surface ToSurface() const;
    static Bitmap32 FromSurface(const Surface& src);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
    DrawMode drawMode_ = DrawMode::Opaque;
    int masterAlpha_ = 255;
    StretchFilter filter_ = StretchFilter::Nearest;
};

} // namespace korvella::platform
