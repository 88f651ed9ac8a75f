// Windows-1251 letter case and line splitting.
#include "archive/AnsiText.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Each pair is a byte and the lowercase AnsiLowerChar must give; bytes that are not Latin or
// Cyrillic capitals, such as digits, the backslash, lowercase letters and other high bytes, must
// come back unchanged.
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
        // The byte is traced as a number from 0 to 255, since char may be signed.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(upper)));
        EXPECT_EQ(AnsiLowerChar(upper), lower);
    }
    EXPECT_TRUE(AnsiSameText("PIX\\Title\\\xC0.BMP", "pix\\title\\\xE0.bmp"));
    EXPECT_FALSE(AnsiSameText("abc", "abd"));
    // A prefix does not match: the lengths must agree too.
    EXPECT_FALSE(AnsiSameText("abc", "abcd"));
}

TEST(AnsiTextTest, LinesSplitAtEveryKindOfBreak)
{
    using Lines = std::vector<std::string>;
    // A break at the very end adds no empty last line, and "\r\n" counts as one break, so
    // "a\n\r\nb" holds exactly one empty line.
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
    // Only the first '=' splits, so the value may itself hold '='.
    ASSERT_TRUE(SplitKeyValue("a=b=c", key, value));
    EXPECT_EQ(key, "a");
    EXPECT_EQ(value, "b=c");
    EXPECT_FALSE(SplitKeyValue("no equals", key, value));
}

} // namespace
} // namespace korvella
