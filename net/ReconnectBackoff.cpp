// Capped exponential waits with jitter.
#include "net/ReconnectBackoff.h"

#include <algorithm>

namespace korvella
{

ReconnectBackoff::ReconnectBackoff(Limits chosen, std::uint64_t seed)
    : limits(chosen)
    , random(seed)
{
}

std::uint32_t ReconnectBackoff::NextDelayMs()
{
    std::uint64_t ceiling = std::max<std::uint32_t>(limits.FirstMs, 1);
    // Doubling stops at the cap, long before the shift could overflow.
    for (std::uint32_t i = 0; i < failures && ceiling < limits.MaxMs; ++i)
        ceiling *= 2;
    ceiling = std::min<std::uint64_t>(ceiling, std::max<std::uint32_t>(limits.MaxMs, 1));
    ++failures;
    std::uniform_int_distribution<std::uint64_t> share((ceiling + 1) / 2, ceiling);
    return static_cast<std::uint32_t>(share(random));
}

} // namespace korvella
