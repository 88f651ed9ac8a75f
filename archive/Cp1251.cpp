// UTF-8 and Windows-1251 conversion by a table of the code page's upper half.
#include "archive/Cp1251.h"

#include <array>
#include <cstdint>

namespace korvella
{

namespace
{

// The Unicode code point of each Windows-1251 byte from 0x80 to 0xFF (0x98 is unassigned).
constexpr std::array<char16_t, 128> kUpperHalf {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // 0xF8
};

// Marks the table's one unassigned slot; Utf8ToCp1251 skips slots holding it, so a U+FFFD in the
// input is refused instead of mapping to 0x98.
constexpr char16_t kUnassigned = 0xFFFD;

// Encodes in one to three bytes, which covers every value it gets: ASCII bytes and table entries,
// all below 0x10000. For example, U+0410 takes the two-byte branch: 0xC0 | 0x10 = 0xD0, then 0x80
// | 0x10 = 0x90.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos`; returns false on a malformed one.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& c)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // The lead byte is read without a bounds check, so `pos` must be below text.size(), as
    // Utf8ToCp1251's loop keeps it. Its high bits choose the length and its low bits start the
    // code point.
    const std::uint8_t lead = byte(pos);
    std::size_t length = 0;
    if (lead < 0x80) {
        c = lead;
        length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        c = lead & 0x1F;
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        c = lead & 0x0F;
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        c = lead & 0x07;
        length = 4;
    } else {
        return false;
    }
    // A sequence cut off by the end of the text fails here instead of reading past it.
    if (pos + length > text.size())
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // Refuses overlong forms by the smallest value each length may carry (C0 80 decodes to 0,
    // below 0x80, and fails). It also refuses values past U+10FFFF and surrogates. On any failure
    // `pos` stays where it was.
    constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    pos += length;
    return true;
}

} // namespace

std::optional<std::string> Utf8ToCp1251(std::string_view utf8, std::size_t* badOffset)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        char32_t c = 0;
        bool ok = DecodeUtf8(utf8, pos, c);
        // A non-ASCII code point needs a linear search of the 128 slots. Slot i stands for byte
        // 0x80 + i, so a match in slot 5 yields 0x85.
        if (ok && c >= 0x80) {
            ok = false;
            for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
                if (kUpperHalf[i] != kUnassigned && kUpperHalf[i] == c) {
                    c = static_cast<char32_t>(0x80 + i);
                    ok = true;
                    break;
                }
            }
        }
        // The first failure, malformed or unmapped, ends the conversion. `badOffset` gets the
        // sequence's first byte, not the byte where decoding stopped.
        if (!ok) {
            if (badOffset != nullptr)
                *badOffset = start;
            return std::nullopt;
        }
        out += static_cast<char>(c);
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251)
{
    std::string out;
    // Each input byte becomes one to three output bytes. Twice the input is only a first guess,
    // and the string grows past it when needed.
    out.reserve(cp1251.size() * 2);
    for (char ch : cp1251) {
        const auto b = static_cast<std::uint8_t>(ch);
        AppendUtf8(out, b < 0x80 ? char32_t {b} : char32_t {kUpperHalf[b - 0x80]});
    }
    return out;
}

} // namespace korvella
