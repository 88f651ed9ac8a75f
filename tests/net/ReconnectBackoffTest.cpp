// The client's waits between connection attempts: growing, jittered, capped, and reset by a success.
#include "net/ReconnectBackoff.h"

#include <gtest/gtest.h>
#include <set>

namespace korvella
{
namespace
{

TEST(ReconnectBackoffTest, WaitsGrowWithJitterUpToTheCap)
{
    // With a first wait of 250 and a cap of 4000, the ceiling doubles through 250, 500, 1000 and
    // 2000, then stays at 4000. Each wait lies between half the ceiling and the ceiling.
    ReconnectBackoff backoff({.FirstMs = 250, .MaxMs = 4000}, 7);
    const std::uint32_t ceilings[] = {250, 500, 1000, 2000, 4000, 4000, 4000, 4000};
    for (const std::uint32_t ceiling : ceilings) {
        const std::uint32_t delay = backoff.NextDelayMs();
        EXPECT_GE(delay, ceiling / 2) << ceiling;
        EXPECT_LE(delay, ceiling) << ceiling;
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_LE(backoff.NextDelayMs(), 4000u);
    // Reset brings the next wait back within the first ceiling of 250.
    backoff.Reset();
    EXPECT_LE(backoff.NextDelayMs(), 250u);
}

TEST(ReconnectBackoffTest, ClientsDroppedTogetherDoNotComeBackInStep)
{
    std::set<std::uint32_t> firstWaits;
    // Twenty seeds with a first wait of 1000 give waits between 500 and 1000. More than 10
    // distinct values are required.
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        ReconnectBackoff backoff({.FirstMs = 1000, .MaxMs = 4000}, seed);
        firstWaits.insert(backoff.NextDelayMs());
    }
    EXPECT_GT(firstWaits.size(), 10u);
}

} // namespace
} // namespace korvella
