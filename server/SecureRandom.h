// The server's random source for shuffles and draws: the system's secure generator through libsodium.
#pragma once

#include "games/common/Deck.h"

#include <array>
#include <cstddef>

namespace korvella
{

class SecureRandom final : public TRandomSource
{
public:
    // Throws when the secure generator is not available.
    SecureRandom();
    std::uint32_t Below(std::uint32_t bound) override;

private:
    std::uint32_t Word();

    // Bytes are fetched a block at a time: one call of the generator per shoe instead of one per card.
    std::array<unsigned char, 1024> block_ {};
    std::size_t next_ = block_.size();
};

} // namespace korvella
