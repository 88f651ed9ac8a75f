// Draws the Caribbean poker hand-name plaques.
#include "assets/cardtable/HandPlaques.h"

#include "assets/cardtable/ArtKit.h"
#include "assets/fontpix/PictureStyle.h"

#include <algorithm>
#include <array>

namespace korvella
{
namespace
{

// Width of the gold frame's stroke; the text size and baseline are in plaque pixels.
constexpr double kFrame = 3.0;
constexpr double kTextSize = 17.0;
constexpr double kBaseline = 21.0;

void PaintBody(cairo_t* cr)
{
    // Deep lacquer, a shade lighter at the top like a polished board.
    const TPattern lacquer = LinearGradient(0, 0, 0, kHandPlaqueHeight);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 0, 0.20, 0.15, 0.10);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 0.45, 0.09, 0.07, 0.05);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 1, 0.03, 0.02, 0.015);
    cairo_set_source(cr, lacquer.get());
    cairo_paint(cr);
}

void PaintFrame(cairo_t* cr)
{
    // A gold frame bright at the top edge and burnished below, then a fine dark line inside it.
    const TPattern gold = LinearGradient(0, 0, 0, kHandPlaqueHeight);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0, 1.0, 0.94, 0.6);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0.5, 0.88, 0.66, 0.2);
    cairo_pattern_add_color_stop_rgb(gold.get(), 1, 0.55, 0.37, 0.08);
    cairo_set_source(cr, gold.get());
    // The rectangle is inset by half the frame width so the 3-pixel stroke lies wholly inside the
    // 224 x 30 canvas.
    cairo_rectangle(cr, kFrame / 2, kFrame / 2, kHandPlaqueWidth - kFrame, kHandPlaqueHeight - kFrame);
    cairo_set_line_width(cr, kFrame);
    cairo_stroke(cr);
    SetColour(cr, Rgb(0x000000), 0.75);
    // The 0.5 offset puts the 1-pixel dark line on pixel centres, just inside the gold.
    cairo_rectangle(cr, kFrame + 0.5, kFrame + 0.5, kHandPlaqueWidth - 2 * kFrame - 1,
        kHandPlaqueHeight - 2 * kFrame - 1);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // Small gold studs at the ends, as on the table's printed plaques.
    for (const double x : {kFrame + 9.0, kHandPlaqueWidth - kFrame - 9.0}) {
        // 6.2832 is a full turn; the studs sit 12 pixels in from each end, at half the plaque's
        // height.
        cairo_arc(cr, x, kHandPlaqueHeight / 2.0, 2.2, 0, 6.2832);
        cairo_set_source(cr, gold.get());
        cairo_fill(cr);
    }
}

} // namespace

std::string HandPlaqueName(int n)
{
    static const std::array<const char*, kHandPlaqueCount> kNames {"ACE AND KING", "ONE PAIR", "TWO PAIRS",
        "THREE OF A KIND", "STRAIGHT", "FLUSH", "FULL HOUSE", "FOUR OF A KIND", "STRAIGHT FLUSH",
        "ROYAL FLUSH", "NO QUALIFY", "NO HAND"};
    // n is clamped to 1..12 first, so 0 gives "ACE AND KING", 20 gives "NO HAND", and at() always
    // gets an index in range.
    return kNames.at(static_cast<std::size_t>(std::clamp(n, 1, kHandPlaqueCount) - 1));
}

TCairoCanvas MakeHandPlaque(const TFontFace& bold, int n)
{
    TCairoCanvas plaque(kHandPlaqueWidth, kHandPlaqueHeight);
    cairo_t* cr = plaque.Context();
    PaintBody(cr);
    PaintFrame(cr);

    // Plaques 11 and 12 name no paying rank and get the silver text colours.
    const bool noRank = n > 10;
    TTextStyle style {.Size = kTextSize,
        .ScaleX = 1,
        .Top = noRank ? Rgb(0xF4F4F4) : Rgb(0xFFF6DC),
        .Bottom = noRank ? Rgb(0x9C9EA4) : Rgb(0xE2B04A),
        .RimWidth = 1.2};
    const std::string name = HandPlaqueName(n);
    // The ink may use 224 - 2 * 23 = 178 pixels, leaving 20 pixels clear inside each frame edge.
    const double room = kHandPlaqueWidth - 2 * (kFrame + 20);
    const TTextMetrics natural = MeasureText(cr, bold, name, style);
    // Text wider than the room is squeezed horizontally to fit, but never below 0.6, so a very
    // long name can still overflow.
    if (natural.InkRight - natural.InkLeft > room)
        style.ScaleX = std::max(0.6, room / (natural.InkRight - natural.InkLeft));
    // Measured again after any squeeze, so the centring below uses the width actually drawn.
    const TTextMetrics fitted = MeasureText(cr, bold, name, style);
    // Subtracting InkLeft centres the visible ink rather than the text's origin.
    const double left = (kHandPlaqueWidth - (fitted.InkRight - fitted.InkLeft)) / 2 - fitted.InkLeft;
    DrawStyledText(cr, bold, name, left, kBaseline, style);
    cairo_surface_flush(plaque.Surface());
    return plaque;
}

} // namespace korvella
