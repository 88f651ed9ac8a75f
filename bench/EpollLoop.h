// One level-triggered epoll set for a thread that drives many sockets: each socket is watched under a key of
// the caller's (its session's index), and a wait's time-out runs to the nanosecond, so one clock can pace
// every session.
#pragma once

#include "platform/tls/FileDescriptor.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <sys/epoll.h>
#include <vector>

namespace korvella
{

class EpollLoop
{
public:
    // Throws std::system_error when the kernel gives no epoll set.
    explicit EpollLoop(std::size_t eventsPerWait = 512);

    // Starts watching fd for events (EPOLLIN, EPOLLOUT); false when the kernel refused. Closing fd ends the
    // watch.
    bool Watch(int fd, std::uint32_t events, std::uint64_t key);
    // Watches fd, already in the set, for other events.
    bool Rewatch(int fd, std::uint32_t events, std::uint64_t key);

    // Waits until a socket is ready or the time-out passes (at once when it is not positive), and gives
    // what is ready: each event's data.u64 is the key it was watched under. The span lives until the next
    // wait.
    std::span<const epoll_event> Wait(std::chrono::nanoseconds timeout);

private:
    platform::FileDescriptor set;
    std::vector<epoll_event> ready;
};

} // namespace korvella
