// Unbiased secure draws for the server's shuffles.
#include "server/SecureRandom.h"

#include <sodium.h>
#include <stdexcept>

namespace korvella
{

SecureRandom::SecureRandom()
{
    // sodium_init is safe to call repeatedly and from several threads.
    if (sodium_init() < 0)
        throw std::runtime_error("the secure random source is not available");
}

std::uint32_t SecureRandom::Below(std::uint32_t bound)
{
    return randombytes_uniform(bound);
}

} // namespace korvella
