// The server's random source for shuffles: the system's secure generator through libsodium.
#pragma once

#include "games/common/Deck.h"

namespace korvella
{

class SecureRandom final : public TRandomSource
{
public:
    // Throws when the secure generator is not available.
    SecureRandom();
    std::uint32_t Below(std::uint32_t bound) override;
};

} // namespace korvella
