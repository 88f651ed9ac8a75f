// Unbiased secure draws for the server's shuffles.
#include "server/SecureRandom.h"

#include <cstring>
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

std::uint32_t SecureRandom::Word()
{
    if (next_ + sizeof(std::uint32_t) > block_.size()) {
        randombytes_buf(block_.data(), block_.size());
        next_ = 0;
    }
    std::uint32_t word = 0;
    std::memcpy(&word, block_.data() + next_, sizeof word);
    next_ += sizeof word;
    return word;
}

std::uint32_t SecureRandom::Below(std::uint32_t bound)
{
    // Words below 2^32 mod bound would favour the small results, so they are drawn again.
    const std::uint32_t skip = (0U - bound) % bound;
    for (;;)
        if (const std::uint32_t word = Word(); word >= skip)
            return word % bound;
}

} // namespace korvella
