// The load client's one clock: every session due by now is taken, earliest first, and none before its time.
#include "bench/DueSchedule.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvella
{
namespace
{

using Clock = DueSchedule::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart {};

TEST(DueScheduleTest, TakesEverySessionDueByNowEarliestFirstAndKeepsTheRest)
{
    struct Case {
        std::vector<int> dueMs; // session i is due at dueMs[i]
        int nowMs;
        std::vector<int> taken;
        int earliestLeftMs; // -1: nothing left
    };
    const std::vector<Case> cases {
        {{}, 5, {}, -1},
        {{30, 10, 20}, 5, {}, 10},
        {{30, 10, 20}, 10, {1}, 20},
        {{30, 10, 20, 15}, 25, {1, 3, 2}, 30},
        {{30, 10, 20, 15}, 30, {1, 3, 2, 0}, -1},
        {{7, 3, 9, 1, 8, 2, 6}, 6, {3, 5, 1, 6}, 7},
    };
    for (const auto& test : cases) {
        DueSchedule schedule;
        for (std::size_t i = 0; i < test.dueMs.size(); ++i)
            schedule.Add(kStart + milliseconds(test.dueMs[i]), static_cast<int>(i));
        std::vector<int> taken;
        schedule.TakeDue(kStart + milliseconds(test.nowMs), [&](int session) { taken.push_back(session); });
        EXPECT_EQ(taken, test.taken) << "now " << test.nowMs;
        ASSERT_EQ(schedule.Empty(), test.earliestLeftMs < 0) << "now " << test.nowMs;
        if (test.earliestLeftMs >= 0) {
            EXPECT_EQ(schedule.Earliest(), kStart + milliseconds(test.earliestLeftMs))
                << "now " << test.nowMs;
        }
    }
}

// A session taken may be scheduled again from inside the pass (its next exchange): it is taken again in
// the same pass only when that is due by now too.
TEST(DueScheduleTest, ASessionAddedWhileTakingIsTakenOnlyWhenDue)
{
    DueSchedule schedule;
    schedule.Add(kStart + milliseconds(1), 0);
    schedule.Add(kStart + milliseconds(2), 1);
    std::vector<int> taken;
    schedule.TakeDue(kStart + milliseconds(4), [&](int session) {
        taken.push_back(session);
        if (taken.size() == 1)
            schedule.Add(kStart + milliseconds(3), session); // due by now: taken in this pass
        else if (taken.size() == 3)
            schedule.Add(kStart + milliseconds(9), session); // later: kept
    });
    EXPECT_EQ(taken, (std::vector<int> {0, 1, 0}));
    ASSERT_FALSE(schedule.Empty());
    EXPECT_EQ(schedule.Earliest(), kStart + milliseconds(9));
}

} // namespace
} // namespace korvella
