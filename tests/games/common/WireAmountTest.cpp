// Amount text must be exact both ways: balances are money.
#include "games/common/WireAmount.h"

#include <gtest/gtest.h>
#include <limits>

namespace korvella
{
namespace
{

// Amounts count ten-thousandths, so "12.3456" reads as 123456 and "1000" as 10000000. The last two
// cases are the exact ends of the Amount range, so reading must not overflow near them.
TEST(AmountTextTest, ReadsExactDecimals)
{
    const struct {
        const char* text;
        Amount amount;
    } cases[] = {
        {"1000.00", 10000000},
        {"1000", 10000000},
        {"0.01", 100},
        {"12.3456", 123456},
        {"-3.5", -35000},
        {"0", 0},
        {"-0.0001", -1},
        {"922337203685477.5807", std::numeric_limits<Amount>::max()},
        {"-922337203685477.5808", std::numeric_limits<Amount>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseAmountText(c.text), c.amount);
    }
}

TEST(AmountTextTest, RefusesWhatIsNotAnExactAmount)
{
    // These are refused: empty or sign-only text, a missing digit on either side of the point,
    // more than four decimals, a leading plus, spaces, exponents, and values one ten-thousandth
    // past either end of the range.
    for (const char* text : {"", "-", ".", "1.", ".5", "1.23456", "1,00", "+1", "1e3", " 1", "1 ", "abc",
             "1.2.3", "922337203685477.5808", "-922337203685477.5809", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseAmountText(text), std::nullopt);
    }
}

TEST(AmountTextTest, WritesAtLeastTwoDecimals)
{
    const struct {
        Amount amount;
        const char* text;
    } cases[] = {
        {10000000, "1000.00"},
        {0, "0.00"},
        {1, "0.0001"},
        {123450, "12.345"},
        {-35000, "-3.50"},
        {std::numeric_limits<Amount>::min(), "-922337203685477.5808"},
    };
    // Zeros after the second decimal are dropped, so 123450 writes "12.345", and every written
    // text must read back as the same amount.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAmountText(c.amount), c.text);
        EXPECT_EQ(ParseAmountText(FormatAmountText(c.amount)), c.amount);
    }
}

} // namespace
} // namespace korvella
