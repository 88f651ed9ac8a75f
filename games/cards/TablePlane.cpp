// Perspective projection and rotation on the table plane.
#include "games/cards/TablePlane.h"

#include <cmath>
#include <numbers>

namespace korvella
{

namespace
{

// Keeps the divisor positive for points that never lie on a real table.
double Depth(double y)
{
    // Points at or behind the eye's line would give d below 1, so d is held at 1 and the divisions
    // below never reach zero or change sign.
    const double d = y + kProjectionDepth;
    return d < 1.0 ? 1.0 : d;
}

} // namespace

int RoundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return static_cast<int>(lower) + 1;
    if (fraction < 0.5)
        return static_cast<int>(lower);
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, which
    // is odd) gives -2.
    const int even = static_cast<int>(lower);
    return (even % 2 == 0) ? even : even + 1;
}

TPointF ProjectPointF(double x, double y)
{
    const double d = Depth(y);
    return {kProjectionDepth * x / d + kScreenCentreX,
        kBaseRow - (kHorizonRise - static_cast<double>(kHorizonRise) * kProjectionDepth / d)};
}

TPoint ProjectPoint(int x, int y)
{
    const double d = Depth(y);
    // At y = 0 the depth equals kProjectionDepth, so the column is x + 400 and the row works out
    // to exactly kBaseRow.
    const int sx = RoundHalfEven(kProjectionDepth * static_cast<double>(x) / d) + kScreenCentreX;
    const int sy
        = kBaseRow - RoundHalfEven(kHorizonRise - static_cast<double>(kHorizonRise) * kProjectionDepth / d);
    return {sx, sy};
}

TPoint RotatePoint(TPoint point, TPoint centre, float angle)
{
    // Negating the angle makes this x = cos·dx − sin·dy and y = cos·dy + sin·dx for the given
    // angle. With angle 90, a point at dx = 10 ends at dy = 10.
    const float e = -angle * std::numbers::pi_v<float> / 180.0f;
    const float dx = static_cast<float>(point.X - centre.X);
    const float dy = static_cast<float>(point.Y - centre.Y);
    const float c = std::cos(e);
    const float s = std::sin(e);
    const float x = c * dx + s * dy + static_cast<float>(centre.X);
    const float y = c * dy - s * dx + static_cast<float>(centre.Y);
    return {RoundHalfEven(x), RoundHalfEven(y)};
}

} // namespace korvella
