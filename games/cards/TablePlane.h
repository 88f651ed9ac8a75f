// The felt's plane and how it is seen: perspective projection and rotation of table points.
#pragma once

#include "games/common/Point.h"

namespace korvella
{

// Table points (TPoint) run x to the player's right from the middle and y away from the player.

// The eye's distance from the table line that lands on screen row 250, in table units.
inline constexpr int kProjectionDepth = 2060;
inline constexpr int kHorizonRise = 1839;
inline constexpr int kScreenCentreX = 400;
inline constexpr int kBaseRow = 250;

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);

// Table point -> screen pixel. Rows grow upward with table y and columns draw in toward the
// middle. The eye's own line (y = -kProjectionDepth) has no image; points at or behind it are
// held just in front of it so the result stays finite.
TPoint ProjectPoint(int x, int y);
inline TPoint ProjectPoint(TPoint p)
{
    return ProjectPoint(p.X, p.Y);
}

// The same in fractions, for drawing the table's printed lines smoothly.
struct TPointF {
    double X = 0;
    double Y = 0;
};
TPointF ProjectPointF(double x, double y);

// Rotates `point` about `centre` by `angle` degrees, single precision, rounded like the screen.
TPoint RotatePoint(TPoint point, TPoint centre, float angle);

} // namespace korvella
