// A stable 128-bit content hash for the generator's build cache (not for security).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvella
{

class TContentHash
{
public:
    // Adds a length-prefixed piece, so ("ab","c") and ("a","bc") hash differently.
    void Add(std::span<const std::uint8_t> bytes);
    void Add(std::string_view text);
    // 32 hexadecimal digits.
    std::string Hex() const;

private:
    void Mix(std::uint8_t byte);
    // Two FNV-1a lanes with different starting values give 128 bits.
    std::uint64_t low_ = 0xcbf29ce484222325ULL;
    std::uint64_t high_ = 0x6c62272e07bb0142ULL;
};

} // namespace korvella
