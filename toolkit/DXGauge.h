// A horizontal gauge: a bar filled to Percent of its range, with the percentage written on it.
#pragma once

#include "platform/video/Rgb565.h"
#include "toolkit/DXFontComponent.h"

#include <cstdint>

namespace korvella
{

class TDXGauge : public TDXFontComponent
{
public:
    explicit TDXGauge(TGameSprite* aParent);

    // A maximum below the minimum becomes minimum + 1; a position above it comes down to it.
    void SetMaxValue(std::int32_t value);
    // Held within [MinValue, MaxValue].
    void SetPosition(std::int32_t value);
    std::int32_t Position() const { return FPosition; }
    std::int32_t MinValue() const { return FMinValue; }
    std::int32_t MaxValue() const { return FMaxValue; }
    std::uint8_t Percent() const { return FPercent; }

    // Pattern 0 is the empty gauge and pattern 1 the full one, cut to Percent of its width;
    // without a picture, flat rectangles in the three colours.
    void DrawSelf() override;

    bool ShowText = true;
    platform::Color32 BorderColor = platform::MakeColor32(255, 255, 255);
    platform::Color32 BackColor = platform::kOpaqueBlack;
    platform::Color32 ForeColor = platform::MakeColor32(192, 192, 192);
    std::uint8_t Margin = 1;

private:
    void UpdatePercent();

    std::uint8_t FPercent = 0;
    std::int32_t FPosition = 0;
    std::int32_t FMinValue = 0;
    std::int32_t FMaxValue = 100;
};

} // namespace korvella
