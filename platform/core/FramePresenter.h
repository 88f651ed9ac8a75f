// Turns a 16-bit surface into a 32-bit window picture: gamma lookup, scaling, black bars.
#pragma once

#include "platform/core/GammaRamp.h"
#include "platform/core/Letterbox.h"
#include "platform/video/Rect.h"
#include "platform/video/Surface.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korvella::platform
{

// A 32-bit target with 8-bit colour channels at the given bit offsets (0, 8, 16 or 24);
// the remaining byte is written as 0xFF. Covers the window surfaces SDL hands out.
struct PixelLayout {
    int RedShift = 16;
    int GreenShift = 8;
    int BlueShift = 0;
    friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// Rows of 32-bit pixels the presenter draws into (a window surface or a screenshot buffer).
struct PixelTarget {
    std::uint32_t* Pixels = nullptr;
    int PitchPixels = 0;
    int Width = 0;
    int Height = 0;
};

// Where a destination pixel samples its source for bilinear scaling: two neighbours and the
// share (0..256) of the second.
struct ScaleTap {
    int First = 0;
    int Second = 0;
    std::uint32_t Weight = 0;
};

class FramePresenter
{
public:
    FramePresenter();

    void SetGammaRamp(const GammaRamp& ramp);
    const GammaRamp& Gamma() const { return gamma_; }
    void SetLayout(const PixelLayout& layout);
    const PixelLayout& Layout() const { return layout_; }

    // Draws `source` (clipped to the surface) into `picture` of the target and fills the rest
    // of the target black. Whole-factor and Sharp scaling take the nearest pixel; other sizes
    // in Smooth mode are filtered bilinearly.
    // `bars` may say the target already has black bars around this very picture (the same
    // window surface as last time), which saves redrawing them every frame.
    enum class Bars { Draw, AlreadyBlack };
    void Present(const Surface& surface, const Rect& source, const PixelTarget& target, const Rect& picture,
        ScaleMode mode, Bars bars = Bars::Draw);

    // The shown colour of one 16-bit pixel, in the target layout.
    std::uint32_t Shown(std::uint16_t pixel) const { return lut_[pixel]; }

private:
    void RebuildLookup();
    void PresentNearest(
        const Surface& surface, const Rect& source, const PixelTarget& target, const Rect& picture);
    void PresentBilinear(
        const Surface& surface, const Rect& source, const PixelTarget& target, const Rect& picture);
    void FillOutside(const PixelTarget& target, const Rect& picture);

    GammaRamp gamma_;
    PixelLayout layout_;
    std::uint32_t opaqueBlack_ = 0;
    std::vector<std::uint32_t> lut_; // every RGB565 value to its shown 32-bit pixel
    std::vector<int> columns_;
    std::vector<ScaleTap> columnTaps_;
    std::vector<std::array<std::int16_t, 8>> columnLanes_;
    int tapsSourceWidth_ = 0;
    std::vector<std::uint32_t> rowScratch_;
    std::vector<std::uint32_t> upperRow_;
    std::vector<std::uint32_t> lowerRow_;
};

} // namespace korvella::platform
