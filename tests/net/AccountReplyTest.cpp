// Reading balance replies and decimal amount texts.
#include "net/AccountReply.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Amounts are kept in ten-thousandths, so "1000.00" becomes 10000000 and "0.5" becomes 5000. Only
// the text after the first "=" is parsed. In "a=b=7" that text is "b=7", which is not a number.
// Any text that does not parse yields 0. Surrounding blanks are trimmed, so " 42 " gives 420000.
TEST(ParseAccountReply, ReadsTheBalanceAfterTheFirstEqualsSign)
{
    struct Case {
        const char* reply;
        Amount expected;
    };
    const Case cases[] = {
        {"0:account=1000.00", 10000000},
        {"account=12.34", 123400},
        {"=0.5", 5000},
        {"a=b=7", 0}, // the text after the first "=" is "b=7"
        {"1234.5678", 12345678}, // no "=": the whole reply
        {"0:account=", 0},
        {"0:account=abc", 0},
        {"0:account=12,50", 0},
        {"0:account=-3.25", -32500},
        {"0:account= 42 ", 420000},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseAccountReply(c.reply), c.expected) << c.reply;
    }
}

TEST(ParseAccountReply, ReadsAtMostOneHundredCharacters)
{
    // The whole 100 characters are read here, and the blanks inside the number make it invalid, so
    // the result is 0.
    const std::string hundred = "1" + std::string(98, ' ') + "2"; // a blank-broken text: not a number
    EXPECT_EQ(ParseAccountReply("=" + hundred), 0);
    // "5" plus 99 blanks fills the 100 characters, so "junk" is never read and the trimmed "5"
    // gives 50000.
    const std::string cutToNumber = "5" + std::string(99, ' ') + "junk";
    EXPECT_EQ(ParseAccountReply("=" + cutToNumber), 50000);
}

// Ties round to even. In "1.00015" the fifth decimal is an exact half and the kept digit 1 is odd,
// so it rounds up to 1.0002, which is 10002. "1.00005" keeps its even 0. "922337203685477.5807" is
// the largest signed 64-bit value in ten-thousandths, and one more gives no value. A huge exponent
// on zero is still zero, and a huge negative exponent rounds to zero.
TEST(ParseBalanceText, RoundsToFourDecimalsHalvesToEven)
{
    struct Case {
        const char* text;
        std::optional<Amount> expected;
    };
    const Case cases[] = {
        {"1.00005", 10000}, // half, kept digit even: stays
        {"1.00015", 10002}, // half, kept digit odd: up
        {"1.000051", 10001}, // above half
        {"1.000049999", 10000},
        {"0.00005", 0},
        {"0.00000001", 0},
        {"-2.00015", -20002},
        {"1e3", 10000000},
        {"2.5E-2", 250},
        {".5", 5000},
        {"5.", 50000},
        {"+7", 70000},
        {"0000000000000000000000001", 10000},
        {"922337203685477.5807", 9223372036854775807},
        {"922337203685477.5808", std::nullopt},
        {"1e999999999999", std::nullopt},
        {"0e999999999999", 0},
        {"1e-999999999999", 0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseBalanceText(c.text), c.expected) << c.text;
    }
}

} // namespace
} // namespace korvella
