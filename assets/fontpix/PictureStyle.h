// The house look of the generated text pictures: gold lettering with a dark rim, and the split of a
// drawn picture into a colour picture and a grey alpha mask.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

#include <cstdint>
#include <string>

namespace korvella
{

// The generator's colour: red, green and blue from 0 to 1, as cairo takes them.
struct TRgb {
    double Red = 0;
    double Green = 0;
    double Blue = 0;
};

// From 0xRRGGBB.
constexpr TRgb Rgb(std::uint32_t hex)
{
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

// Makes `colour` with `alpha` the source of what `cr` draws next.
void SetColour(cairo_t* cr, TRgb colour, double alpha = 1.0);

struct TTextStyle {
    double Size = 15; // pixels
    double ScaleX = 1; // below 1 narrows the letters
    TRgb Top = Rgb(0xFFF6DC); // fill at the top of the letters ...
    TRgb Bottom = Rgb(0xE2B04A); // ... shading to this at the baseline
    double RimWidth = 0; // dark rim around the letters, 0 for none
    TRgb Rim = Rgb(0x140A02);
    double RimAlpha = 0.9;
};

// Advance and ink of a text in a style, in pixels.
struct TTextMetrics {
    double Advance = 0;
    double InkLeft = 0;
    double InkRight = 0;
};

TTextMetrics MeasureText(
    cairo_t* context, const TFontFace& face, const std::string& utf8, const TTextStyle& style);

// Draws `utf8` with its origin at (x, baseline); the gradient runs over the capital height.
void DrawStyledText(cairo_t* context, const TFontFace& face, const std::string& utf8, double x,
    double baseline, const TTextStyle& style);

struct TAlphaSplit {
    TCairoCanvas Colour; // opaque: each pixel's own colour, `background` where nothing was drawn
    TCairoCanvas Mask; // opaque grey: each pixel's coverage
};

// Splits a drawing on a transparent canvas into the colour-and-mask pair the client loads.
TAlphaSplit SplitAlpha(const TCairoCanvas& drawing, std::uint32_t background);

// 0xAARRGGBB of an opaque colour.
constexpr std::uint32_t Opaque(std::uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

} // namespace korvella
