// Login limits on a hand-driven clock: growing delays per account and address, the account ceiling that
// spares known addresses, attempt rates, and the slots of password checks.
#include "server/LoginLimiter.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using namespace std::chrono_literals;
using Verdict = LoginLimiter::Verdict;

class LoginLimiterTest : public testing::Test
{
protected:
    // Admits an attempt and finishes it at once with the given result.
    Verdict Try(
        std::string_view account, std::string_view address, bool right, LoginLimiter::Clock::duration at)
    {
        auto admission = limiter.Admit(account, address, now + at);
        if (admission.Pass)
            admission.Pass->Finish(right, now + at);
        return admission.Outcome;
    }

    LoginLimiter limiter {LoginLimits {.AttemptsPerAddress = 100,
        .AttemptsPerAccount = 100,
        .RateWindow = 60s,
        .ChecksPerAddress = 2,
        .ChecksInAll = 3,
        .FreeFailures = 2,
        .FirstDelay = 10s,
        .MaxDelay = 40s,
        .AccountCeiling = 6,
        .FailureWindow = 600s,
        .SweepAbove = 4}};
    LoginLimiter::Clock::time_point now {};
};

TEST_F(LoginLimiterTest, WrongPasswordsMakeTheSameAddressWaitLongerEachTime)
{
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 0s), Verdict::Go);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 0s), Verdict::Go);
    // Two were free; now 10 s, then 20, then 40, and never more than 40.
    EXPECT_EQ(Try("ann", "10.0.0.1", true, 9s), Verdict::Wait);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 10s), Verdict::Go);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 29s), Verdict::Wait);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 30s), Verdict::Go);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 69s), Verdict::Wait);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 70s), Verdict::Go);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 109s), Verdict::Wait);
    // The owner elsewhere is not held back, and the guesser is free for other names.
    EXPECT_EQ(Try("ann", "10.0.0.2", true, 71s), Verdict::Go);
    EXPECT_EQ(Try("bob", "10.0.0.1", false, 71s), Verdict::Go);
    // The right password after the wait starts the pair afresh.
    EXPECT_EQ(Try("ann", "10.0.0.1", true, 110s), Verdict::Go);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 110s), Verdict::Go);
    EXPECT_EQ(Try("ann", "10.0.0.1", false, 110s), Verdict::Go);
}

TEST_F(LoginLimiterTest, TheAccountCeilingSparesAddressesThatLoggedInBefore)
{
    EXPECT_EQ(Try("ann", "home", true, 0s), Verdict::Go);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Try("ann", "guesser" + std::to_string(i), false, 1s), Verdict::Go);
    EXPECT_EQ(Try("ann", "stranger", true, 2s), Verdict::Wait);
    EXPECT_EQ(Try("ann", "home", true, 2s), Verdict::Go);
    // Known or not, the home address's own failures still slow it down.
    EXPECT_EQ(Try("ann", "home", false, 3s), Verdict::Go);
    // Once the failures are old enough, strangers may try again.
    EXPECT_EQ(Try("ann", "stranger", true, 602s), Verdict::Go);
}

TEST_F(LoginLimiterTest, AttemptsAreCountedRightOrWrong)
{
    LoginLimiter strict {LoginLimits {.AttemptsPerAddress = 3, .AttemptsPerAccount = 2, .RateWindow = 60s}};
    auto attempt = [&](std::string_view account, std::string_view address, LoginLimiter::Clock::duration at) {
        auto admission = strict.Admit(account, address, now + at);
        if (admission.Pass)
            admission.Pass->Finish(true, now + at);
        return admission.Outcome;
    };
    EXPECT_EQ(attempt("a1", "10.0.0.1", 0s), Verdict::Go);
    EXPECT_EQ(attempt("a2", "10.0.0.1", 0s), Verdict::Go);
    EXPECT_EQ(attempt("a3", "10.0.0.1", 0s), Verdict::Go);
    EXPECT_EQ(attempt("a4", "10.0.0.1", 1s), Verdict::TooMany);
    EXPECT_EQ(attempt("a4", "10.0.0.1", 60s), Verdict::Go);
    // Per account, from addresses new to it.
    EXPECT_EQ(attempt("b", "10.0.0.2", 0s), Verdict::Go);
    EXPECT_EQ(attempt("b", "10.0.0.3", 0s), Verdict::Go);
    EXPECT_EQ(attempt("b", "10.0.0.4", 0s), Verdict::TooMany);
    // An address that logged in to it before is not held to the account's rate.
    EXPECT_EQ(attempt("b", "10.0.0.2", 1s), Verdict::Go);
}

TEST_F(LoginLimiterTest, ChecksHoldASlotUntilTheirTicketIsGone)
{
    auto first = limiter.Admit("x", "10.0.0.1", now);
    auto second = limiter.Admit("y", "10.0.0.1", now);
    ASSERT_EQ(first.Outcome, Verdict::Go);
    ASSERT_EQ(second.Outcome, Verdict::Go);
    EXPECT_EQ(limiter.Admit("z", "10.0.0.1", now).Outcome, Verdict::Busy);
    auto third = limiter.Admit("z", "10.0.0.2", now);
    ASSERT_EQ(third.Outcome, Verdict::Go);
    EXPECT_EQ(limiter.Admit("w", "10.0.0.3", now).Outcome, Verdict::Busy);
    // A connection that went away before its check gives the slot back without a failure.
    first.Pass.reset();
    EXPECT_EQ(Try("w", "10.0.0.3", true, 0s), Verdict::Go);
    EXPECT_EQ(Try("x", "10.0.0.1", false, 0s), Verdict::Go);
    EXPECT_EQ(Try("x", "10.0.0.1", false, 0s), Verdict::Go);
    EXPECT_EQ(Try("x", "10.0.0.1", false, 0s), Verdict::Wait);
}

TEST_F(LoginLimiterTest, SweepingForgetsOnlyWhatHasRunOut)
{
    EXPECT_EQ(Try("ann", "a", false, 0s), Verdict::Go);
    EXPECT_EQ(Try("ann", "a", false, 0s), Verdict::Go);
    // Many names and addresses later push every table past its sweep size.
    for (int i = 0; i < 10; ++i)
        Try("n" + std::to_string(i), "b" + std::to_string(i), false, 5s);
    EXPECT_EQ(Try("ann", "a", true, 6s), Verdict::Wait);
    EXPECT_EQ(Try("ann", "a", true, 10s), Verdict::Go);
}

} // namespace
} // namespace korvella
