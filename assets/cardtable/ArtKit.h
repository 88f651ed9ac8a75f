// Drawing helpers the card table pictures share: suit shapes, rounded boxes, centred text and
// paths laid on the table plane through the same projection the games draw with.
#pragma once

#include "assets/fontpix/FontFace.h"
#include "assets/fontpix/PictureStyle.h"

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvella
{

// Suit 1 clubs, 2 diamonds, 3 hearts, 4 spades: the rows of the deck picture.
inline constexpr int kClubs = 1;
inline constexpr int kDiamonds = 2;
inline constexpr int kHearts = 3;
inline constexpr int kSpades = 4;

bool IsRedSuit(int suit);
TRgb SuitColour(int suit);

// A cairo pattern, released with its owner.
struct TPatternRelease {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using TPattern = std::unique_ptr<cairo_pattern_t, TPatternRelease>;
// A linear gradient from (x0, y0) to (x1, y1); add its colour stops through get().
TPattern LinearGradient(double x0, double y0, double x1, double y1);
// A suit shape centred on (cx, cy), `height` pixels tall, added to the current path.
void SuitPath(cairo_t* cr, int suit, double cx, double cy, double height);
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);

// Text centred on cx with its baseline at `baseline`, squeezed horizontally by scaleX.
void CentredText(cairo_t* cr, const TFontFace& face, const std::string& text, double cx, double baseline,
    double size, double scaleX = 1.0);

// Paths on the table plane: points in table units, projected to the screen as they are added.
void TableMoveTo(cairo_t* cr, double x, double y);
void TableLineTo(cairo_t* cr, double x, double y);
// A straight table segment, subdivided so it stays exact under the projection.
void TableSegment(cairo_t* cr, double x0, double y0, double x1, double y1);
// A closed rounded rectangle on the table.
void TableRoundedRect(cairo_t* cr, double left, double bottom, double right, double top, double radius);
// A closed circle on the table (an ellipse on the screen).
void TableCircle(cairo_t* cr, double cx, double cy, double radius);
// An arc of the circle centred (cx, cy), from angle a0 to a1 (radians, 0 along +x), open.
void TableArc(cairo_t* cr, double cx, double cy, double radius, double a0, double a1);

// Text printed on the felt along a circle centred (cx, cy) on the table, centred on the top of
// the circle (angle pi/2 runs through the middle of the text) or `centreAlong` table units along
// the circle from it (negative to the left), letters standing upright on the screen and squashed
// by the perspective where they lie.
void TableArcText(cairo_t* cr, const TFontFace& face, const std::string& text, double cx, double cy,
    double radius, double size, TRgb colour, double letterSpacing = 0.0, double centreAlong = 0.0);
// Text printed flat on the table, centred on (x, y) in table units.
void TableText(cairo_t* cr, const TFontFace& face, const std::string& text, double x, double y, double size,
    TRgb colour, double scaleX = 1.0);

// A small deterministic noise source for textures (the same picture on every run).
class TFeltNoise
{
public:
    explicit TFeltNoise(std::uint32_t seed)
        : state_(seed ? seed : 1u)
    {
    }
    // -1..1
    double Next();

private:
    std::uint32_t state_;
};

} // namespace korvella
