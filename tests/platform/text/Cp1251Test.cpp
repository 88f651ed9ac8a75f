// The Windows-1251 code page against Unicode and UTF-8: every byte, malformed UTF-8, refusals.
#include "platform/text/Cp1251.h"

#include "platform/text/Utf8.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace korvella::platform
{
namespace
{

// Byte and expected code point pairs. Byte 0x98 is expected to give 0.
TEST(Cp1251Test, BytesGiveTheirCodePoints)
{
    const std::vector<std::pair<unsigned char, char32_t>> cases = {
        {0x00, 0},
        {'A', U'A'},
        {0x7F, 0x7F},
        {0x80, U'Ђ'},
        {0x88, U'€'},
        {0x98, 0}, // the one unassigned byte
        {0xA8, U'Ё'},
        {0xB9, U'№'},
        {0xBF, U'ї'},
        {0xC0, U'А'},
        {0xFF, U'я'},
    };
    for (const auto& [byte, codePoint] : cases)
        EXPECT_EQ(codePoint, Cp1251ToUnicode(byte)) << std::hex << int(byte);
}

// A code point with no Windows-1251 byte must give an empty optional.
TEST(Cp1251Test, UnicodeCharactersMapToWindows1251)
{
    const struct {
        char32_t codePoint;
        std::optional<unsigned char> byte;
    } cases[] = {
        {U'A', 'A'},
        {U'z', 'z'},
        {U'А', 0xC0},
        {U'я', 0xFF},
        {U'Ё', 0xA8},
        {U'ё', 0xB8},
        {U'№', 0xB9},
        {U'€', 0x88},
        {U'«', 0xAB},
        {U'Ї', 0xAF},
        {0x00A0, 0xA0},
        {U'é', {}},
        {U'中', {}},
        {0x1F600, {}},
        {0xFFFD, {}},
    };
    for (const auto& c : cases) {
        const auto byte = UnicodeToCp1251(c.codePoint);
        // ASSERT stops the loop on a presence mismatch, so *c.byte is only dereferenced when both
        // sides hold a value.
        ASSERT_EQ(c.byte.has_value(), byte.has_value()) << std::hex << std::uint32_t(c.codePoint);
        if (byte) {
            EXPECT_EQ(*c.byte, static_cast<unsigned char>(*byte)) << std::hex << std::uint32_t(c.codePoint);
        }
    }
}

TEST(Cp1251Test, EveryWindows1251ByteSurvivesTheRoundTrip)
{
    // Each byte from 1 to 255 converts to exactly one code point. 0x98 must come out as U+FFFD,
    // and every other byte must map back to itself.
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::u32string decoded = DecodeUtf8(Cp1251ToUtf8(one));
        ASSERT_EQ(1u, decoded.size()) << b;
        if (b == 0x98) {
            EXPECT_EQ(U'\uFFFD', decoded[0]); // the one unassigned byte
            continue;
        }
        const auto back = UnicodeToCp1251(decoded[0]);
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(b, static_cast<unsigned char>(*back));
    }
}

// Each byte of a bad sequence yields its own U+FFFD. For example, the cut-short three-byte form
// after "a" gives two replacements, and the surrogate gives three. Decoding resumes at the next
// byte, as the "b" after 0xFF shows.
TEST(Cp1251Test, MalformedUtf8BecomesReplacementCharactersWithoutOverreading)
{
    const struct {
        std::string utf8;
        std::u32string decoded;
    } cases[] = {
        {"\xD0\x9F\xD1\x80\xD0\xB8", U"При"},
        {"\xD0", U"\uFFFD"}, // cut short
        {"a\xE2\x82", U"a\uFFFD\uFFFD"}, // three-byte form cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"}, // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xFF"
         "b",
            U"\uFFFDb"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.decoded, DecodeUtf8(c.utf8)) << c.utf8;
}

TEST(Cp1251Test, Cp1251RoundTripsEveryAssignedByte)
{
    std::string all;
    // 0x98 is left out because it has no code point to convert back from.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != 0x98)
            all += static_cast<char>(byte);
    }
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
    // Utf8ToCp1251 returns an optional, and the comparison with a plain string holds only when it
    // has a value equal to that string.
    EXPECT_EQ(Utf8ToCp1251("Ёлка «ёж» №1"), std::string("\xA8\xEB\xEA\xE0 \xAB\xB8\xE6\xBB \xB9") + "1");
}

TEST(Cp1251Test, TextWithoutAWindows1251FormIsRefusedWithItsPlace)
{
    // The expected offset is the byte where the unconvertible sequence starts, for example 2 after
    // "ab" and 1 after "a".
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"ab\xE4\xB8\xAD", 2}, // a Chinese character
        {"a\xC3", 1}, // a sequence cut short
        {"\xC0\x80", 0}, // an overlong form
        {"ok\xED\xA0\x80", 2}, // a surrogate
        {"\xFF", 0}, // not UTF-8 at all
    };
    for (const auto& [text, offset] : cases) {
        SCOPED_TRACE(text);
        // bad starts at 99 so the check shows the function actually wrote the offset.
        std::size_t bad = 99;
        EXPECT_FALSE(Utf8ToCp1251(text, &bad).has_value());
        EXPECT_EQ(bad, offset);
    }
}

} // namespace
} // namespace korvella::platform
