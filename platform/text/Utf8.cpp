// UTF-8 by hand: the few rules the code page conversions need, strict about malformed input.
#include "platform/text/Utf8.h"

#include <cstdint>

namespace korvella::platform
{

// Picks one to four bytes from the code point's size; e.g. U+0410 gives 0xC0|0x10 and 0x80|0x10,
// the bytes D0 90.
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// pos must point inside utf8, since the lead byte is read unchecked; pos advances only when a
// whole valid sequence is decoded and stays put on failure.
std::optional<char32_t> DecodeUtf8At(std::string_view utf8, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(utf8[i]); };
    const std::uint8_t lead = byte(pos);
    char32_t codePoint = 0;
    std::size_t length = 0;
    if (lead < 0x80) {
        codePoint = lead;
        length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        codePoint = lead & 0x1F;
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        codePoint = lead & 0x0F;
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        codePoint = lead & 0x07;
        length = 4;
    } else {
        // A stray continuation byte (0x80..0xBF) or a lead of 0xF8 and above ends up here.
        return std::nullopt;
    }
    if (pos + length > utf8.size())
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits, e.g. C3 A9: 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms and surrogates are malformed too.
    constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by length, so C0 80 decodes to 0, which is below 0x80 and is rejected
    // as overlong.
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return codePoint;
}

std::u32string DecodeUtf8(std::string_view utf8)
{
    std::u32string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (const auto codePoint = DecodeUtf8At(utf8, pos)) {
            out += *codePoint;
        } else {
            out += kReplacementCharacter;
            // One U+FFFD per bad byte: skipping a single byte lets decoding resume at the next
            // lead byte.
            ++pos;
        }
    }
    return out;
}

} // namespace korvella::platform
