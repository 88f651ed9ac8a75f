// Draws the blackjack badge and its mask from one shared plaque outline.
#include "assets/cardtable/BadgePicture.h"

#include "assets/cardtable/ArtKit.h"
#include "assets/fontpix/PictureStyle.h"

#include <algorithm>

namespace korvella
{

namespace
{

constexpr double kRadius = 6.0;
constexpr double kRimWidth = 2.0;

// The plaque's outline, inset so the rim's outer half stays inside the picture.
void PlaquePath(cairo_t* cr)
{
    const double inset = kRimWidth / 2;
    RoundedRectPath(cr, inset, inset, kBadgeWidth - 2 * inset, kBadgeHeight - 2 * inset, kRadius);
}

} // namespace

TCairoCanvas MakeBadgePicture(const TFontFace& bold)
{
    TCairoCanvas badge(kBadgeWidth, kBadgeHeight);
    cairo_t* cr = badge.Context();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // The dark of the score plaques, a shade lighter at the top like polished lacquer.
    PlaquePath(cr);
    const TPattern lacquer = LinearGradient(0, 0, 0, kBadgeHeight);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 0, 0.17, 0.13, 0.09);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 0.5, 0.08, 0.06, 0.05);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 1, 0.03, 0.02, 0.01);
    cairo_set_source(cr, lacquer.get());
    cairo_fill_preserve(cr);
    // The gold rim, bright at the top and burnished below.
    const TPattern gold = LinearGradient(0, 0, 0, kBadgeHeight);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0, 1.0, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0.5, 0.9, 0.68, 0.2);
    cairo_pattern_add_color_stop_rgb(gold.get(), 1, 0.62, 0.42, 0.1);
    cairo_set_source(cr, gold.get());
    cairo_set_line_width(cr, kRimWidth);
    cairo_stroke(cr);
    // A thin dark line inside the rim sets the letters off from the gold.
    RoundedRectPath(cr, kRimWidth + 0.5, kRimWidth + 0.5, kBadgeWidth - 2 * kRimWidth - 1,
        kBadgeHeight - 2 * kRimWidth - 1, kRadius - kRimWidth);
    SetColour(cr, Rgb(0x000000), 0.7);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // The word, narrowed just enough to leave a margin inside the rim.
    TTextStyle style {.Size = 13, .ScaleX = 1, .Top = Rgb(0xFFF6DC), .Bottom = Rgb(0xE2B04A)};
    const double room = kBadgeWidth - 2 * (kRimWidth + 4);
    const TTextMetrics natural = MeasureText(cr, bold, "BLACKJACK", style);
    const double ink = natural.InkRight - natural.InkLeft;
    if (ink > room)
        style.ScaleX = std::max(0.6, room / ink);
    const TTextMetrics fitted = MeasureText(cr, bold, "BLACKJACK", style);
    const double left = (kBadgeWidth - (fitted.InkRight - fitted.InkLeft)) / 2 - fitted.InkLeft;
    DrawStyledText(cr, bold, "BLACKJACK", left, 16.5, style);
    cairo_surface_flush(badge.Surface());
    return badge;
}

TCairoCanvas MakeBadgeMask()
{
    TCairoCanvas mask(kBadgeWidth, kBadgeHeight);
    cairo_t* cr = mask.Context();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    PlaquePath(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, kRimWidth);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    cairo_surface_flush(mask.Surface());
    return mask;
}

} // namespace korvella
