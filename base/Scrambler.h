// The keystream scrambler shared by the options file and the resource archive.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvella
{

// The two seeds of the keystream; the options file and the archive must agree on them,
// so they are fixed here once for both.
inline constexpr std::uint8_t kScrambleSeedR = 0x5B;
inline constexpr std::uint8_t kScrambleSeedA = 0xC7;

// Scrambles or unscrambles `length` bytes in place (the keystream does not depend on the
// data, so one call undoes the other). Returns the final value of the `r` state byte.
std::uint8_t ScrambleBuffer(std::uint8_t* buffer, std::size_t length, std::uint8_t seedR = kScrambleSeedR,
    std::uint8_t seedA = kScrambleSeedA);

} // namespace korvella
