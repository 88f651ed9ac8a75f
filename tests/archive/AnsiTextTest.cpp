// Windows-1251 letter case, line splitting and the UTF-8 conversion.
#include "archive/AnsiText.h"

#include "archive/Cp1251.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(AnsiTextTest, LetterCaseFoldsLatinAndCyrillicOnly)
{
    const std::vector<std::pair<char, char>> pairs = {
        {'A', 'a'},
        {'Z', 'z'},
        {'a', 'a'},
        {'0', '0'},
        {'\\', '\\'},
        {'\xC0', '\xE0'} /* А а */,
        {'\xDF', '\xFF'} /* Я я */,
        {'\xA8', '\xB8'} /* Ё ё */,
        {'\xB2', '\xB3'} /* І і */,
        {'\x98', '\x98'},
        {'\xE0', '\xE0'},
        {'\xAB', '\xAB'} /* « */,
    };
    for (const auto& [upper, lower] : pairs) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(upper)));
        EXPECT_EQ(AnsiLowerChar(upper), lower);
    }
    EXPECT_TRUE(AnsiSameText("PIX\\Title\\\xC0.BMP", "pix\\title\\\xE0.bmp"));
    EXPECT_FALSE(AnsiSameText("abc", "abd"));
    EXPECT_FALSE(AnsiSameText("abc", "abcd"));
}

TEST(AnsiTextTest, LinesSplitAtEveryKindOfBreak)
{
    using Lines = std::vector<std::string>;
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SplitLines(text), lines);
    }
    std::string_view key;
    std::string_view value;
    ASSERT_TRUE(SplitKeyValue("a=b=c", key, value));
    EXPECT_EQ(key, "a");
    EXPECT_EQ(value, "b=c");
    EXPECT_FALSE(SplitKeyValue("no equals", key, value));
}

TEST(AnsiTextTest, Cp1251RoundTripsEveryAssignedByte)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != 0x98)
            all += static_cast<char>(byte);
    }
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
    EXPECT_EQ(Utf8ToCp1251("Ёлка «ёж» №1"), std::string("\xA8\xEB\xEA\xE0 \xAB\xB8\xE6\xBB \xB9") + "1");
}

TEST(AnsiTextTest, TextWithoutAWindows1251FormIsRefusedWithItsPlace)
{
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"ab\xE4\xB8\xAD", 2}, // a Chinese character
        {"a\xC3", 1}, // a sequence cut short
        {"\xC0\x80", 0}, // an overlong form
        {"ok\xED\xA0\x80", 2}, // a surrogate
        {"\xFF", 0}, // not UTF-8 at all
    };
    for (const auto& [text, offset] : cases) {
        SCOPED_TRACE(text);
        std::size_t bad = 99;
        EXPECT_FALSE(Utf8ToCp1251(text, &bad).has_value());
        EXPECT_EQ(bad, offset);
    }
}

} // namespace
} // namespace korvella
