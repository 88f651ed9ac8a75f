// How long the client waits before its next connection attempt while the server cannot be reached.
#pragma once

#include <cstdint>
#include <random>

namespace korvella
{

struct ReconnectLimits {
    std::uint32_t FirstMs = 250;
    std::uint32_t MaxMs = 4000;
};

// Each failed attempt doubles the wait, from FirstMs up to MaxMs, and a random part of it is taken off so
// that many clients dropped at once (a server restart) do not come back in step. A success starts over.
class ReconnectBackoff
{
public:
    using Limits = ReconnectLimits;

    explicit ReconnectBackoff(Limits limits = {}, std::uint64_t seed = std::random_device {}());

    // The wait after one more failed attempt: between half and all of FirstMs * 2^(failures - 1), never
    // above MaxMs.
    std::uint32_t NextDelayMs();
    // A connection succeeded: the next failure waits FirstMs or less again.
    void Reset() { failures = 0; }

private:
    Limits limits;
    std::uint32_t failures = 0;
    std::mt19937_64 random;
};

} // namespace korvella
