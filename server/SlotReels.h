// The server's virtual reels: how often each of a reel's 28 stops is drawn. The client's strips and pay
// table pay out more than they take in when every stop is equally likely, so the server draws each reel's
// stop by a published weight per position, chosen so that every number of lines returns close to a target.
#pragma once

#include "games/machines/slot/SlotRules.h"

#include <array>
#include <cstdint>
#include <functional>

namespace korvella
{

using TReelWeights = std::array<std::uint32_t, kReelPositions>;
using TSlotWeights = std::array<TReelWeights, kSlotReels>;

// A return as an exact fraction in lowest terms: what the lines pay back per coin staked on average.
struct TExactReturn {
    std::uint64_t Numerator = 0;
    std::uint64_t Denominator = 1;
    double Value() const { return static_cast<double>(Numerator) / static_cast<double>(Denominator); }
    bool operator==(const TExactReturn&) const = default;
};
using TSlotReturns = std::array<TExactReturn, kMaxLines>;

// The exact return for 1..5 lines (index 0..4) with the stops drawn by these weights.
TSlotReturns SlotReturns(const TSlotWeights& weights);

// The target return in hundredths of a percent (9600 is 96%), and the range an operator may set.
inline constexpr int kDefaultSlotReturn = 9600;
inline constexpr int kLowestSlotReturn = 8500;
inline constexpr int kHighestSlotReturn = 9900;
// Every number of lines returns within this many hundredths of a percent of the target.
inline constexpr int kSlotReturnTolerance = 50;

// Weights, each at least 1, whose returns all lie within the tolerance of the target (hundredths of a
// percent, kLowestSlotReturn..kHighestSlotReturn). The same target always gives the same weights.
TSlotWeights ChooseSlotWeights(int targetReturn);

// One stop 1..28 of a reel, each position drawn in proportion to its weight. uniform(n) gives a uniform
// whole number 0..n-1.
using TUniformDraw = std::function<std::uint32_t(std::uint32_t)>;
int DrawWeightedStop(const TReelWeights& weights, const TUniformDraw& uniform);

} // namespace korvella
