// An off-screen 16-bit (RGB565) drawing surface of any size, the unit every screen draws on.
#pragma once

#include "platform/video/Rect.h"
#include "platform/video/Rgb565.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvella::platform
{

// Pixels are RGB565 values in rows of `Pitch()` pixels; `Row(y)` gives direct access for speed.
// Every drawing operation clips against both surfaces, so any rectangle is safe to pass.
// A surface may be drawn onto itself; overlapping areas are copied as if through a temporary.
class Surface
{
public:
    Surface() = default;
    // A surface of the given size filled with black; negative sizes count as 0.
    Surface(int width, int height);

    // Resizes and fills with black; the colour key is kept.
    void SetSize(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixels (not bytes) from the start of one row to the start of the next.
    int Pitch() const { return pitch_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // (0, 0, Width, Height).
    Rect ClientRect() const { return {0, 0, width_, height_}; }

    // Direct row access; `y` must lie in 0..Height-1.
    std::uint16_t* Row(int y);
    const std::uint16_t* Row(int y) const;
    std::uint16_t* Bits() { return pixels_.data(); }
    const std::uint16_t* Bits() const { return pixels_.data(); }

    // Checked single-pixel access: reads outside give 0, writes outside are ignored.
    std::uint16_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint16_t colour);

    // The transparent colour: pixels of this value are skipped by transparent draws.
    void SetColorKey(std::uint16_t key) { colorKey_ = key; }
    void ClearColorKey() { colorKey_.reset(); }
    bool HasColorKey() const { return colorKey_.has_value(); }
    std::uint16_t ColorKey() const { return colorKey_.value_or(0); }

    void Fill(std::uint16_t colour);
    void FillRect(const Rect& rect, std::uint16_t colour);
    // A one-pixel outline along the inside of `rect` (a pen-drawn rectangle).
    void FrameRect(const Rect& rect, std::uint16_t colour);

    // Copies `srcRect` of `src` with its top-left corner at (x, y). With `transparent` and a
    // source colour key, key-coloured source pixels leave the destination unchanged.
    void Draw(int x, int y, const Surface& src, const Rect& srcRect, bool transparent);
    void Draw(int x, int y, const Surface& src, bool transparent);
    // Copies the same rectangle from `src` to this surface (restoring an area from a background).
    void CopyRect(const Rect& rect, const Surface& src);
    // Scales `srcRect` of `src` into `destRect` (nearest pixel), honouring the key when `transparent`.
    void StretchDraw(const Rect& destRect, const Surface& src, const Rect& srcRect, bool transparent);
    // Mixes `srcRect` of `src` into `destRect` with opacity `alpha` 0..255 (scaled when the sizes
    // differ); key-coloured source pixels are skipped when `transparent`.
    void DrawAlpha(
        const Rect& destRect, const Surface& src, const Rect& srcRect, bool transparent, int alpha);

private:
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    std::vector<std::uint16_t> pixels_;
    std::optional<std::uint16_t> colorKey_;
};

} // namespace korvella::platform
