// The keystream scrambler: three 8-bit state values stepped once per byte.
#include "base/Scrambler.h"

namespace korvella
{

std::uint8_t ScrambleBuffer(std::uint8_t* buffer, std::size_t length, std::uint8_t seedR, std::uint8_t seedA)
{
    std::uint8_t r = seedR;
    std::uint8_t a = seedA;
    std::uint8_t b = 1; // the position counter only ever takes part through its low 8 bits
    for (std::size_t i = 0; i < length; ++i) {
        a = static_cast<std::uint8_t>(a ^ static_cast<std::uint8_t>(~b));
        buffer[i] = static_cast<std::uint8_t>(buffer[i] ^ r);
        r = static_cast<std::uint8_t>(r - b + a);
        const unsigned shift = r & 15u;
        const std::uint8_t t = shift >= 8 ? 0 : static_cast<std::uint8_t>(b << shift);
        a = static_cast<std::uint8_t>((a + t) ^ r);
        b = static_cast<std::uint8_t>(b + 1);
    }
    return r;
}

} // namespace korvella
