// A fixed 22-byte text field: a length byte and up to 21 character bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvella
{

struct ShortString {
    static constexpr std::size_t kMaxLength = 21;
    static constexpr std::size_t kSize = 1 + kMaxLength;

    // Raw bytes as stored; bytes after the last character carry no meaning but are kept
    // so that a loaded record is written back byte for byte.
    std::array<std::uint8_t, kSize> Bytes {};

    // The characters; a length byte above 21 counts as 21.
    std::string Text() const;
    bool Empty() const { return Bytes[0] == 0; }
    // Stores `text` cut to its first 21 bytes (never inside a UTF-8 sequence) and
    // zeroes the rest of the field.
    void Assign(std::string_view text);
    // All 22 bytes zero.
    void Clear() { Bytes.fill(0); }

    bool operator==(const ShortString&) const = default;
};

} // namespace korvella
