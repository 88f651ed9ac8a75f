// Sizes with the Russian units, two-digit times, and the gauge's hint.
#include "update/UpdateTexts.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(UpdateTextsTest, FormatsSizesWithOneDecimalAndTheRussianUnits)
{
    const struct {
        std::uint64_t Bytes;
        const char* Text;
    } cases[] = {
        {0, "0 \xE1\xE0\xE9\xF2"},
        {1023, "1023 \xE1\xE0\xE9\xF2"},
        {1024, "1 \xCA\xC1"},
        {1536, "1.5 \xCA\xC1"},
        {1048575, "1024 \xCA\xC1"},
        {1048576, "1 \xCC\xC1"},
        {5 * 1048576 + 104858, "5.1 \xCC\xC1"},
        {1073741823, "1024 \xCC\xC1"},
        {3ull * 1073741824 / 2, "1.5 \xC3\xC1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSize(c.Bytes), c.Text) << c.Bytes;
    EXPECT_EQ(FormatSize(1536, ','), "1,5 \xCA\xC1");
}

TEST(UpdateTextsTest, ShowsTheTimeLeftWithTwoDigitsEach)
{
    EXPECT_EQ(FormatTimeLeft(303), "00:05:03");
    EXPECT_EQ(FormatTimeLeft(0), "00:00:00");
    EXPECT_EQ(FormatTimeLeft(36000 + 59), "10:00:59");
    EXPECT_EQ(FormatTimeLeft(100 * 3600), "100:00:00");
}

TEST(UpdateTextsTest, BuildsTheHintFromTheSpeedOfThisTransfer)
{
    // 10240 bytes in 2 s: 5 KB/s; 1536000 bytes left: 300 s.
    const TTransferHint hint = MakeTransferHint(10240, 2.0, 0, 20000, 20000 + 1536000, "Speed", "Left");
    EXPECT_DOUBLE_EQ(hint.SpeedKbs, 5.0);
    EXPECT_EQ(hint.Text, "Speed 5.00 KB/s; \r\nLeft 00:05:00");
    // No time has passed: the last speed stays; no speed at all: no time left.
    EXPECT_DOUBLE_EQ(MakeTransferHint(100, 0, 7.5, 0, 1000, "S", "L").SpeedKbs, 7.5);
    EXPECT_EQ(MakeTransferHint(0, 0, 0, 0, 1000, "S", "L").Text, "S 0.00 KB/s; ");
}

} // namespace
} // namespace korvella
