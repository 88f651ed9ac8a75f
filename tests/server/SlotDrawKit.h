// Counting drawn slot stops against the weights they should follow.
#pragma once

#include "server/SlotCommands.h"
#include "server/SlotReels.h"

#include <array>

namespace korvella
{

inline TSlotWeights Uniform()
{
    TSlotWeights weights;
    for (auto& reel : weights)
        reel.fill(1);
    return weights;
}

// Pearson's chi-square of each reel's drawn stops against expected counts, 27 degrees of freedom.
inline std::array<double, kSlotReels> ChiSquares(
    int spins, const TSlotWeights& drawnBy, const TSlotWeights& expectedBy)
{
    std::array<std::array<int, kReelPositions>, kSlotReels> counts {};
    for (int spin = 0; spin < spins; ++spin) {
        const TSlotStops stops = DrawSlotStops(drawnBy);
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            ++counts[reel][static_cast<std::size_t>(stops[reel] - 1)];
    }
    std::array<double, kSlotReels> chiSquares {};
    for (std::size_t reel = 0; reel < kSlotReels; ++reel) {
        double total = 0;
        for (const std::uint32_t weight : expectedBy[reel])
            total += weight;
        for (std::size_t position = 0; position < kReelPositions; ++position) {
            const double expected = spins * expectedBy[reel][position] / total;
            const double off = counts[reel][position] - expected;
            chiSquares[reel] += off * off / expected;
        }
    }
    return chiSquares;
}

// 27 degrees of freedom: a fair draw stays below 77.188 but once in a million runs. The draw comes from
// the secure source, which no test can seed, so a 1 % level would fail a sound server every hundred runs;
// a wrong weight or a modulo bias over these spin counts lands far above either level.
inline constexpr double kCriticalChiSquare = 77.188;

} // namespace korvella
