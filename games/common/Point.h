// A point of the games: in table units or in screen pixels, depending on where it is used.
#pragma once

namespace korvella
{

struct TPoint {
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

} // namespace korvella
