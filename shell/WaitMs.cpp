// Busy waiting on the tick count.
#include "shell/WaitMs.h"

#include "platform/core/MessageLoop.h"

#include <thread>

namespace korvella
{

void WaitMs(std::uint32_t ms)
{
    const std::uint32_t start = platform::GetTickCount();
    // Unsigned difference, so the wait also ends across the counter's wrap.
    while (platform::GetTickCount() - start < ms)
        std::this_thread::yield();
}

} // namespace korvella
