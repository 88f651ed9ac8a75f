// Choosing the virtual reels: a greedy search over whole-number weights, and the exact returns they give.
#include "server/SlotReels.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace korvella
{

namespace
{

// Every weight starts here and is moved one at a time, never below 1.
constexpr std::uint32_t kStartWeight = 16;
// Far more moves than any reachable target needs; a target it cannot meet is reported, not looped on.
constexpr int kMostMoves = 20000;
constexpr std::size_t kStops = kReelPositions * kReelPositions * kReelPositions;

std::size_t StopIndex(std::size_t a, std::size_t b, std::size_t c)
{
    return (a * kReelPositions + b) * kReelPositions + c;
}

// What every combination of stops (positions 1..28 at index 0..27) pays in coins for 1..5 lines.
const std::array<std::vector<std::uint32_t>, kMaxLines>& PayByStops()
{
    static const auto table = [] {
        std::array<std::vector<std::uint32_t>, kMaxLines> pays;
        for (auto& pay : pays)
            pay.resize(kStops);
        for (std::size_t a = 0; a < kReelPositions; ++a)
            for (std::size_t b = 0; b < kReelPositions; ++b)
                for (std::size_t c = 0; c < kReelPositions; ++c) {
                    const TSlotStops stops {
                        static_cast<int>(a + 1), static_cast<int>(b + 1), static_cast<int>(c + 1)};
                    for (int lines = 1; lines <= kMaxLines; ++lines)
                        pays[static_cast<std::size_t>(lines - 1)][StopIndex(a, b, c)]
                            = static_cast<std::uint32_t>(WinCoins(stops, lines));
                }
        return pays;
    }();
    return table;
}

std::uint64_t ReelTotal(const TReelWeights& weights)
{
    return std::accumulate(weights.begin(), weights.end(), std::uint64_t {0});
}

// Coins paid summed over every combination, each weighted by the product of its stops' weights.
std::array<std::uint64_t, kMaxLines> WeightedPays(const TSlotWeights& w)
{
    const auto& pays = PayByStops();
    std::array<std::uint64_t, kMaxLines> sums {};
    for (std::size_t a = 0; a < kReelPositions; ++a)
        for (std::size_t b = 0; b < kReelPositions; ++b)
            for (std::size_t c = 0; c < kReelPositions; ++c) {
                const std::uint64_t weight = std::uint64_t {w[0][a]} * w[1][b] * w[2][c];
                for (std::size_t l = 0; l < kMaxLines; ++l)
                    sums[l] += weight * pays[l][StopIndex(a, b, c)];
            }
    return sums;
}

// Per reel, position and number of lines: the coins a combination with that reel at that position pays,
// weighted by the other two reels' weights. Raising that position's weight by one adds exactly this.
using TGradient = std::array<std::array<std::array<double, kMaxLines>, kReelPositions>, kSlotReels>;
TGradient Gradient(const TSlotWeights& w)
{
    const auto& pays = PayByStops();
    TGradient gradient {};
    for (std::size_t a = 0; a < kReelPositions; ++a)
        for (std::size_t b = 0; b < kReelPositions; ++b)
            for (std::size_t c = 0; c < kReelPositions; ++c)
                for (std::size_t l = 0; l < kMaxLines; ++l) {
                    const double pay = pays[l][StopIndex(a, b, c)];
                    if (pay == 0)
                        continue;
                    gradient[0][a][l] += pay * w[1][b] * w[2][c];
                    gradient[1][b][l] += pay * w[0][a] * w[2][c];
                    gradient[2][c][l] += pay * w[0][a] * w[1][b];
                }
    return gradient;
}

struct Fit {
    double Worst = 0; // the largest distance of a return from the target
    double Squares = 0;
};

Fit FitOf(const std::array<double, kMaxLines>& pays, double stakes, double target)
{
    Fit fit;
    for (std::size_t l = 0; l < kMaxLines; ++l) {
        const double distance = pays[l] / (stakes * static_cast<double>(l + 1)) - target;
        fit.Worst = std::max(fit.Worst, std::abs(distance));
        fit.Squares += distance * distance;
    }
    return fit;
}

} // namespace

TSlotReturns SlotReturns(const TSlotWeights& weights)
{
    const auto pays = WeightedPays(weights);
    const std::uint64_t combinations = ReelTotal(weights[0]) * ReelTotal(weights[1]) * ReelTotal(weights[2]);
    TSlotReturns returns;
    for (std::size_t l = 0; l < kMaxLines; ++l) {
        const std::uint64_t staked = combinations * (l + 1);
        const std::uint64_t common = std::gcd(pays[l], staked);
        returns[l] = {pays[l] / common, staked / common};
    }
    return returns;
}

namespace
{

TSlotWeights SearchWeights(int targetReturn)
{
    if (targetReturn < kLowestSlotReturn || targetReturn > kHighestSlotReturn)
        throw std::invalid_argument("the slot's target return must lie between 85.00% and 99.00%");
    const double target = targetReturn / 10000.0;
    const double tolerance = kSlotReturnTolerance / 10000.0;

    TSlotWeights weights;
    for (auto& reel : weights)
        reel.fill(kStartWeight);
    for (int moves = 0; moves < kMostMoves; ++moves) {
        const auto exact = WeightedPays(weights);
        std::array<double, kMaxLines> pays {};
        for (std::size_t l = 0; l < kMaxLines; ++l)
            pays[l] = static_cast<double>(exact[l]);
        std::array<double, kSlotReels> totals {};
        for (std::size_t r = 0; r < kSlotReels; ++r)
            totals[r] = static_cast<double>(ReelTotal(weights[r]));
        const double stakes = totals[0] * totals[1] * totals[2];
        if (FitOf(pays, stakes, target).Worst <= tolerance)
            return weights;

        // Move the one weight, up or down by one, that brings the returns nearest the target, all numbers of
        // lines together.
        const TGradient gradient = Gradient(weights);
        Fit best {0, FitOf(pays, stakes, target).Squares};
        std::size_t bestReel = kSlotReels;
        std::size_t bestPosition = 0;
        int bestMove = 0;
        for (std::size_t r = 0; r < kSlotReels; ++r)
            for (std::size_t p = 0; p < kReelPositions; ++p)
                for (int move : {1, -1}) {
                    if (static_cast<int>(weights[r][p]) + move < 1)
                        continue;
                    std::array<double, kMaxLines> moved = pays;
                    for (std::size_t l = 0; l < kMaxLines; ++l)
                        moved[l] += move * gradient[r][p][l];
                    const Fit fit = FitOf(moved, stakes / totals[r] * (totals[r] + move), target);
                    if (fit.Squares < best.Squares) {
                        best = fit;
                        bestReel = r;
                        bestPosition = p;
                        bestMove = move;
                    }
                }
        if (bestReel == kSlotReels)
            break;
        weights[bestReel][bestPosition]
            = static_cast<std::uint32_t>(static_cast<int>(weights[bestReel][bestPosition]) + bestMove);
    }
    throw std::runtime_error("no reel weights reach the slot's target return");
}

} // namespace

TSlotWeights ChooseSlotWeights(int targetReturn)
{
    // The search takes a noticeable fraction of a second and every server of a process asks for the same
    // few targets, so each target is searched once.
    static std::mutex guard;
    static std::map<int, TSlotWeights> chosen;
    const std::lock_guard lock(guard);
    if (const auto found = chosen.find(targetReturn); found != chosen.end())
        return found->second;
    return chosen[targetReturn] = SearchWeights(targetReturn);
}

int DrawWeightedStop(const TReelWeights& weights, const TUniformDraw& uniform)
{
    std::uint64_t left = uniform(static_cast<std::uint32_t>(ReelTotal(weights)));
    for (std::size_t position = 0; position < weights.size(); ++position) {
        if (left < weights[position])
            return static_cast<int>(position) + 1;
        left -= weights[position];
    }
    throw std::logic_error("a weighted draw fell beyond its reel");
}

} // namespace korvella
