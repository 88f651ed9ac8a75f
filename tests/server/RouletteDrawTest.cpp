// The fairness of the server's roulette draw: a million numbers from the secure source against a uniform
// wheel.
#include "games/machines/roulette/RouletteRules.h"
#include "server/RouletteCommands.h"

#include <array>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// The draw's counts over a million spins against a uniform wheel: Pearson's chi-square with 36 degrees of
// freedom stays below 91.502 but once in a million runs (the secure source cannot be seeded, so a 1 % level
// would fail a fair wheel every hundred runs; a biased one lands far above either).
TEST(RouletteDrawTest, EveryNumberIsEquallyLikely)
{
    constexpr int kSpins = 1'000'000;
    constexpr double kCriticalChiSquare = 91.502;
    std::array<int, kRouletteNumbers> counts {};
    for (int spin = 0; spin < kSpins; ++spin) {
        const int number = DrawRouletteNumber();
        ASSERT_TRUE(IsRouletteNumber(number));
        ++counts[static_cast<std::size_t>(number)];
    }
    const double expected = static_cast<double>(kSpins) / kRouletteNumbers;
    double chiSquare = 0;
    for (const int count : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chiSquare, kCriticalChiSquare);
}

} // namespace
} // namespace korvella
