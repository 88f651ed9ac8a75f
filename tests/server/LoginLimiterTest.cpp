// Failed-login limits per account and per address, on a hand-driven clock.
#include "server/LoginLimiter.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using namespace std::chrono_literals;

class LoginLimiterTest : public testing::Test
{
protected:
    LoginLimiter limiter {LoginLimits {3, 5, std::chrono::seconds(60), 4}};
    LoginLimiter::Clock::time_point now {};
};

TEST_F(LoginLimiterTest, LocksAnAccountAfterRepeatedFailuresUntilTheWindowPasses)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.TryBegin("ann", "10.0.0.1", now));
    EXPECT_FALSE(limiter.TryBegin("ann", "10.0.0.1", now));
    // Another address gains nothing against the same account.
    EXPECT_FALSE(limiter.TryBegin("ann", "10.0.0.2", now + 30s));
    EXPECT_TRUE(limiter.TryBegin("bob", "10.0.0.2", now + 30s));
    EXPECT_TRUE(limiter.TryBegin("ann", "10.0.0.2", now + 61s));
}

TEST_F(LoginLimiterTest, LocksAnAddressTryingManyNames)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(limiter.TryBegin("name" + std::to_string(i), "10.0.0.9", now));
    EXPECT_FALSE(limiter.TryBegin("fresh", "10.0.0.9", now));
    EXPECT_TRUE(limiter.TryBegin("fresh", "10.0.0.8", now));
    EXPECT_TRUE(limiter.TryBegin("fresh2", "10.0.0.9", now + 60s));
}

TEST_F(LoginLimiterTest, SuccessForgivesTheAccountAndTakesBackItsOwnAttempt)
{
    EXPECT_TRUE(limiter.TryBegin("ann", "10.0.0.1", now));
    EXPECT_TRUE(limiter.TryBegin("ann", "10.0.0.1", now));
    EXPECT_TRUE(limiter.TryBegin("ann", "10.0.0.1", now));
    limiter.Succeeded("ann", "10.0.0.1");
    // The account starts afresh; the address keeps its two real failures.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.TryBegin("ann", "10.0.0.2", now));
    EXPECT_TRUE(limiter.TryBegin("x", "10.0.0.1", now));
    EXPECT_TRUE(limiter.TryBegin("y", "10.0.0.1", now));
    EXPECT_TRUE(limiter.TryBegin("z", "10.0.0.1", now));
    EXPECT_FALSE(limiter.TryBegin("w", "10.0.0.1", now));
}

TEST_F(LoginLimiterTest, SweepingExpiredEntriesKeepsLiveOnes)
{
    for (int i = 0; i < 3; ++i)
        limiter.TryBegin("ann", "a" + std::to_string(i), now);
    // Many names from many addresses later on push the maps past the sweep size.
    for (int i = 0; i < 10; ++i)
        limiter.TryBegin("n" + std::to_string(i), "b" + std::to_string(i), now + 61s);
    EXPECT_TRUE(limiter.TryBegin("ann", "c", now + 62s));
    for (int i = 0; i < 2; ++i)
        limiter.TryBegin("n0", "d" + std::to_string(i), now + 62s);
    EXPECT_FALSE(limiter.TryBegin("n0", "e", now + 62s));
}

} // namespace
} // namespace korvella
