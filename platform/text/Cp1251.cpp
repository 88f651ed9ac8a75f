// Windows-1251 by one table: bytes 0xC0..0xFF are А..я in Unicode order, 0x80..0xBF need a table.
#include "platform/text/Cp1251.h"

#include "platform/text/Utf8.h"

#include <array>

namespace korvella::platform
{

namespace
{

// Code points of bytes 0x80..0xBF; 0 marks the unassigned byte 0x98.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

} // namespace

// Three ranges: ASCII maps to itself, 0xC0..0xFF is an offset from U+0410 (0xC0 gives U+0410, 0xFF
// gives U+044F), and 0x80..0xBF is looked up in kHigh.
char32_t Cp1251ToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0); // А..я follow the Unicode order exactly
    return kHigh[byte - 0x80];
}

std::optional<char> UnicodeToCp1251(char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<char>(codePoint);
    if (codePoint >= 0x0410 && codePoint <= 0x044F)
        return static_cast<char>(0xC0 + (codePoint - 0x0410));
    // Linear search of the 64 entries, skipping the zero entry so it is never matched; e.g. U+0401
    // sits at index 0x28 and gives byte 0xA8. U+0000 has already returned byte 0 above.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0 && kHigh[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

std::string Cp1251ToUtf8(std::string_view text)
{
    std::string out;
    // Two bytes per input byte is the UTF-8 size of each Cyrillic letter; three-byte punctuation
    // can grow the string past it.
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t codePoint = Cp1251ToUnicode(byte);
        // A zero from Cp1251ToUnicode means 0x98 only when the byte is not itself 0, so a real NUL
        // stays U+0000.
        AppendUtf8(out, codePoint == 0 && byte != 0 ? kReplacementCharacter : codePoint);
    }
    return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8, std::size_t* badOffset)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        // DecodeUtf8At moves pos past the character only on success; on failure the loop returns
        // at once, reporting where that character began.
        const auto codePoint = DecodeUtf8At(utf8, pos);
        const auto byte = codePoint ? UnicodeToCp1251(*codePoint) : std::nullopt;
        if (!byte) {
            if (badOffset != nullptr)
                *badOffset = start;
            return std::nullopt;
        }
        out += *byte;
    }
    return out;
}

} // namespace korvella::platform
