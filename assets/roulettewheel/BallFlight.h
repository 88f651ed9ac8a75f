// The physics of one spin, simulated on the wheel's own shape: the ball runs round the rim
// against the wheel's turn, slows until the slope wins, spirals down the apron past the
// deflectors, drops onto the turning rotor and rattles between the frets until it rests in a
// pocket. The result is recorded as a track, one frame every 30 ms, with its sound script.
#pragma once

#include "games/machines/roulette/RouletteTrack.h"

#include <cstdint>
#include <vector>

namespace korvella
{

struct TBallFlight {
    std::vector<TTrackFrame> Frames;
    int RestingNumber = -1; // the number whose pocket holds the ball at the end, -1 if none
};

// One spin from the random start `seed` chooses (speeds, angles, how each bounce goes).
TBallFlight SimulateBallFlight(std::uint32_t seed);

// The first spin, trying seeds from `firstSeed` on, that rests in `number`'s pocket.
TBallFlight FlightEndingIn(int number, std::uint32_t firstSeed);

} // namespace korvella
