// The moments at which sessions are due to send, kept for one clock that paces them all: the loop sleeps to
// the earliest, then takes every session due by then, so a thousand sessions need no timer each.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace korvella
{

class DueSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    void Add(Clock::time_point due, int session)
    {
        entries.push_back({due, session});
        std::push_heap(entries.begin(), entries.end(), Later {});
    }

    bool Empty() const { return entries.empty(); }

    // The earliest due moment; the schedule must not be empty.
    Clock::time_point Earliest() const { return entries.front().Due; }

    // Hands every session due at or before now to take, earliest first. Each leaves the schedule before
    // take sees it, so take may add it again.
    template<class Take> void TakeDue(Clock::time_point now, Take&& take)
    {
        while (!entries.empty() && entries.front().Due <= now) {
            std::pop_heap(entries.begin(), entries.end(), Later {});
            const int session = entries.back().Session;
            entries.pop_back();
            take(session);
        }
    }

private:
    struct Entry {
        Clock::time_point Due;
        int Session;
    };
    // A min-heap: the standard heap keeps its greatest element in front.
    struct Later {
        bool operator()(const Entry& left, const Entry& right) const { return left.Due > right.Due; }
    };

    std::vector<Entry> entries;
};

} // namespace korvella
