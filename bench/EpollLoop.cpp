/*
 * Implements the epoll wrapper. The constructor opens a close-on-exec epoll set or throws. Watch
 * and Rewatch add or change a descriptor with the caller's key stored in data.u64. Wait fills a
 * buffer that is reused across calls and returns only its ready prefix.
 */
#include "bench/EpollLoop.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <time.h>

namespace korvella
{

EpollLoop::EpollLoop(std::size_t eventsPerWait)
    : set(::epoll_create1(EPOLL_CLOEXEC))
    , ready(eventsPerWait)
{
    if (!set.Valid())
        throw std::system_error(errno, std::generic_category(), "epoll_create1");
}

bool EpollLoop::Watch(int fd, std::uint32_t events, std::uint64_t key)
{
    epoll_event event {.events = events, .data = {.u64 = key}};
    return ::epoll_ctl(set.Get(), EPOLL_CTL_ADD, fd, &event) == 0;
}

bool EpollLoop::Rewatch(int fd, std::uint32_t events, std::uint64_t key)
{
    epoll_event event {.events = events, .data = {.u64 = key}};
    return ::epoll_ctl(set.Get(), EPOLL_CTL_MOD, fd, &event) == 0;
}

std::span<const epoll_event> EpollLoop::Wait(std::chrono::nanoseconds timeout)
{
    // A due moment already past gives a negative timeout, so it is clamped to zero and polls
    // without blocking. For example, 1.5 ms is 1,500,000 ns, which gives tv_sec 0 and tv_nsec
    // 1,500,000.
    const auto nanoseconds = std::max(timeout.count(), std::chrono::nanoseconds::rep {0});
    const timespec wait {.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000),
        .tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000)};
    // epoll_pwait2 takes a timespec, so the wait keeps nanosecond precision where epoll_wait would
    // round to milliseconds. A null signal mask leaves the thread's mask as it is, and a -1 result
    // gives an empty span.
    const int count = ::epoll_pwait2(set.Get(), ready.data(), static_cast<int>(ready.size()), &wait, nullptr);
    // An interrupted wait (a signal) reports nothing; the caller simply waits again.
    return {ready.data(), count > 0 ? static_cast<std::size_t>(count) : 0};
}

} // namespace korvella
