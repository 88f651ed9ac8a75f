// FNV-1a over two lanes.
#include "assets/kit/ContentHash.h"

#include <cstdio>

namespace korvella
{

namespace
{
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
}

void TContentHash::Mix(std::uint8_t byte)
{
    // The low lane is plain 64-bit FNV-1a.
    low_ = (low_ ^ byte) * kFnvPrime;
    // The high lane sees each byte offset by 0x5A, wrapping within 8 bits, and folds its upper
    // bits down after every step. This keeps it from simply tracking the low lane.
    high_ = (high_ ^ static_cast<std::uint8_t>(byte + 0x5A)) * kFnvPrime;
    high_ ^= high_ >> 29;
}

void TContentHash::Add(std::span<const std::uint8_t> bytes)
{
    // The length goes in first as 8 bytes, lowest first, so the hash does not depend on the host's
    // byte order.
    std::uint64_t size = bytes.size();
    for (int i = 0; i < 8; ++i)
        Mix(static_cast<std::uint8_t>(size >> (8 * i)));
    for (std::uint8_t byte : bytes)
        Mix(byte);
}

void TContentHash::Add(std::string_view text)
{
    // Text is hashed as its raw bytes, so it hashes the same as a span of those bytes.
    Add({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string TContentHash::Hex() const
{
    char text[33];
    // The high lane is printed first. Each lane becomes 16 zero-padded lowercase hex digits, and
    // 33 chars hold the 32 digits plus the terminator.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high_),
        static_cast<unsigned long long>(low_));
    return text;
}

} // namespace korvella
