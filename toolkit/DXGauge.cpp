// Gauge range arithmetic and drawing.
#include "toolkit/DXGauge.h"

#include "platform/video/PictureItem.h"
#include "platform/video/Surface.h"
#include "toolkit/GameSpriteEngine.h"

#include <algorithm>
#include <cstdio>

namespace korvella
{

namespace
{

// Keeps the left part of `r` that is `percent` of its width.
TRect CutToPercent(TRect r, int percent)
{
    // Keeps `percent` hundredths of the width, truncated: a rect 200 wide at 37 percent keeps its
    // left 74 pixels; at 0 the rect is left empty.
    r.Right = r.Left + TruncToInt(percent * 0.01 * r.Width());
    return r;
}

} // namespace

TDXGauge::TDXGauge(TGameSprite* aParent)
    : TDXFontComponent(aParent)
{
    SetBorder(1);
    Margin = 1;
    // FMaxValue already starts at 100, so SetMaxValue(100) would return at once and never compute
    // the percent; zeroing it first forces the full path.
    FMaxValue = 0;
    SetMaxValue(100);
    ShowText = true;
    Font.Color = platform::MakeColor32(255, 255, 255);
}

void TDXGauge::SetMaxValue(std::int32_t value)
{
    // An unchanged maximum returns before any clamping or percent update.
    if (value == FMaxValue)
        return;
    // Example: with MinValue 0, a maximum of -5 becomes 1. A maximum equal to the minimum is kept,
    // and UpdatePercent then gives 0 percent.
    if (value < FMinValue)
        value = FMinValue + 1;
    FMaxValue = value;
    if (value < FPosition)
        FPosition = value;
    UpdatePercent();
}

void TDXGauge::SetPosition(std::int32_t value)
{
    // The value is clamped before the equality test, so a value beyond either end that clamps to
    // the current position changes nothing.
    value = std::clamp(value, FMinValue, FMaxValue);
    if (value == FPosition)
        return;
    FPosition = value;
    UpdatePercent();
}

void TDXGauge::UpdatePercent()
{
    // In 64 bits: (Position - MinValue) * 100 overflows 32 bits for large ranges.
    const long long range = static_cast<long long>(FMaxValue) - FMinValue;
    const long long done = static_cast<long long>(FPosition) - FMinValue;
    // A zero range gives 0 percent. The integer division truncates: with min 0, max 3 and position
    // 2, 200 / 3 gives 66.
    FPercent = range <= 0 ? 0 : static_cast<std::uint8_t>(std::clamp(done * 100 / range, 0LL, 100LL));
}

void TDXGauge::DrawSelf()
{
    TDXFontComponent::DrawSelf();
    // Without an engine surface the gauge draws no bar and no text, and only the base class draws.
    if (!Engine() || !Engine()->Surface)
        return;
    platform::Surface& surface = *Engine()->Surface;
    const TRect bounds = GetBounds();
    if (Picture) {
        const TRect full = Picture->PatternRect(1);
        // At 0 percent nothing of pattern 1 is drawn, so only what the base class drew shows.
        if (!full.Empty() && FPercent > 0) {
            // The same border inset is taken from both the screen rect and the pattern rect, so
            // the two cuts cover the same share of the bar.
            const TRect r = CutToPercent(bounds.Inflate(Border()), FPercent);
            const TRect s = CutToPercent(full.Inflate(Border()), FPercent);
            if (!r.Empty() && !s.Empty())
                Picture->DrawArea(surface, r, s, std::clamp(Alpha(), 0, 255));
        }
    } else {
        // Each fill paints over the last: the border colour fills everything, then the inner back
        // colour, then the bar inside the margin.
        surface.FillRect(bounds, platform::ToRgb565(BorderColor));
        const TRect inner = bounds.Inflate(Border());
        surface.FillRect(inner, platform::ToRgb565(BackColor));
        surface.FillRect(CutToPercent(inner.Inflate(Margin), FPercent), platform::ToRgb565(ForeColor));
    }
    if (ShowText) {
        char text[8];
        // The longest text, "100%", takes 5 bytes with its terminator, so it fits in the 8-byte
        // buffer.
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(FPercent));
        Font.DrawAligned(surface, bounds, text);
    }
}

} // namespace korvella
