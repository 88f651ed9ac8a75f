// Card corner geometry and animation frame counts.
#include "games/cards/CardGeometry.h"

#include <algorithm>

namespace korvella
{

std::array<TPoint, 4> CardCorners(TPoint centre, int flipProgress)
{
    const int x = centre.X;
    const int y = centre.Y;
    const int p = std::clamp(flipProgress, 0, kFlipEnd);
    if (p == 0) {
        return {TPoint {x - kCardHalfWidth, y - kCardHalfHeight},
            TPoint {x + kCardHalfWidth, y - kCardHalfHeight},
            TPoint {x + kCardHalfWidth, y + kCardHalfHeight},
            TPoint {x - kCardHalfWidth, y + kCardHalfHeight}};
    }
    // The old face shrinks to an edge, then the new one grows; the edge turning away is shortened.
    if (p <= kFlipHalfway) {
        const int w = RoundHalfEven((kFlipHalfway - p) * kCardHalfWidth / 100.0);
        const int t = p / 10;
        return {TPoint {x - w, y - kCardHalfHeight + t}, TPoint {x + w, y - kCardHalfHeight},
            TPoint {x + w, y + kCardHalfHeight}, TPoint {x - w, y + kCardHalfHeight - t}};
    }
    const int w = RoundHalfEven((p - kFlipHalfway) * kCardHalfWidth / 100.0);
    const int t = (kFlipEnd - p) / 10;
    return {TPoint {x - w, y - kCardHalfHeight}, TPoint {x + w, y - kCardHalfHeight + t},
        TPoint {x + w, y + kCardHalfHeight - t}, TPoint {x - w, y + kCardHalfHeight}};
}

std::vector<int> FlipProgressSteps(int speed)
{
    const int n = (100 - std::clamp(speed, 0, 100)) / 4 + 5;
    std::vector<int> steps;
    steps.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        steps.push_back(i == n ? kFlipEnd : (kFlipEnd / n) * i);
    return steps;
}

int FlipShadowOffset(int flipProgress)
{
    if (flipProgress > kFlipHalfway)
        return (kFlipEnd - flipProgress) / 5;
    return (flipProgress % 100) / 5;
}

int DealStepCount(int slot, bool toDealer, int speed)
{
    // Late slots of a long hand would otherwise give no frames (or a negative count).
    const int n = (toDealer ? 6 : 10 - slot) + (100 - std::clamp(speed, 0, 100)) / 3;
    return std::max(n, 1);
}

int DealShadowOffset(int steps, int frame)
{
    return RoundHalfEven(25.0 - 25.0 / steps * frame);
}

} // namespace korvella
