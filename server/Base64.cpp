// The store reads and writes a sealed round on every game command. libsodium's base64 spends the same time
// on every character whatever it is, which is what a secret needs, but the sealed text is no secret (only
// the key is), and a table lookup per character costs a fraction of it.
#include "server/Base64.h"

#include <array>
#include <cstdint>

namespace korvella
{

namespace
{

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xff;

constexpr std::array<std::uint8_t, 256> SextetTable()
{
    std::array<std::uint8_t, 256> table {};
    table.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> kSextets = SextetTable();

} // namespace

std::string EncodeBase64(std::span<const unsigned char> bytes)
{
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3, out += 4) {
        const std::uint32_t group = (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 0x3f];
        out[2] = kAlphabet[(group >> 6) & 0x3f];
        out[3] = kAlphabet[group & 0x3f];
    }
    // One or two bytes left: two or three characters, and the padding already in place.
    const std::size_t left = bytes.size() - at;
    if (left > 0) {
        const std::uint32_t group = (bytes[at] << 16) | (left == 2 ? bytes[at + 1] << 8 : 0);
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 0x3f];
        if (left == 2)
            out[2] = kAlphabet[(group >> 6) & 0x3f];
    }
    return text;
}

std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    const std::string_view digits = text.substr(0, text.size() - padding);
    std::vector<unsigned char> bytes(digits.size() * 3 / 4);
    unsigned char* out = bytes.data();
    // Whole groups of four characters give three bytes each; a character outside the alphabet has the
    // marker's high bits, which no sextet has.
    std::size_t at = 0;
    for (; at + 4 <= digits.size(); at += 4, out += 3) {
        const std::uint8_t a = kSextets[static_cast<unsigned char>(digits[at])];
        const std::uint8_t b = kSextets[static_cast<unsigned char>(digits[at + 1])];
        const std::uint8_t c = kSextets[static_cast<unsigned char>(digits[at + 2])];
        const std::uint8_t d = kSextets[static_cast<unsigned char>(digits[at + 3])];
        if (((a | b | c | d) & kNotInAlphabet & ~0x3f) != 0)
            return std::nullopt;
        const std::uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
        out[0] = static_cast<unsigned char>(group >> 16);
        out[1] = static_cast<unsigned char>(group >> 8);
        out[2] = static_cast<unsigned char>(group);
    }
    // The last group's two or three characters before the padding; the bits they carry beyond the bytes
    // must be the zeros that fill the last character.
    std::uint32_t group = 0;
    const std::size_t left = digits.size() - at;
    for (std::size_t i = 0; i < left; ++i) {
        const std::uint8_t sextet = kSextets[static_cast<unsigned char>(digits[at + i])];
        if (sextet == kNotInAlphabet)
            return std::nullopt;
        group = (group << 6) | sextet;
    }
    if (left == 2) {
        if ((group & 0xf) != 0)
            return std::nullopt;
        out[0] = static_cast<unsigned char>(group >> 4);
    } else if (left == 3) {
        if ((group & 0x3) != 0)
            return std::nullopt;
        out[0] = static_cast<unsigned char>(group >> 10);
        out[1] = static_cast<unsigned char>(group >> 2);
    }
    return bytes;
}

} // namespace korvella
