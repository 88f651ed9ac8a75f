// Sizes, times and the transfer hint.
#include "update/UpdateTexts.h"

#include <cmath>
#include <cstdio>

namespace korvella
{

namespace
{

// The unit words in Windows-1251: байт, КБ, МБ, ГБ.
constexpr const char* kBytesWord = "\xE1\xE0\xE9\xF2";
// Each unit word is appended after a single space to the number that FormatSize builds.
constexpr const char* kKilobytesWord = "\xCA\xC1";
constexpr const char* kMegabytesWord = "\xCC\xC1";
constexpr const char* kGigabytesWord = "\xC3\xC1";

// Rounds to whole tenths first, then splits them into the integer part and one digit, dropping a
// zero digit: 1.54 gives 15 tenths and "1.5", while 1.96 gives 20 tenths and just "2".
std::string OneDecimal(double value, char separator)
{
    const long long tenths = std::llround(value * 10);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += separator + std::to_string(tenths % 10);
    return text;
}

} // namespace

std::string FormatSize(std::uint64_t bytes, char decimalSeparator)
{
    const double value = static_cast<double>(bytes);
    // Binary units: below 1024 the bytes stay whole, up to 1024*1024-1 they count as KB, up to
    // 1024^3-1 as MB, above as GB; 1536 bytes gives 1.5 KB.
    if (bytes < 1024)
        return std::to_string(bytes) + " " + kBytesWord;
    if (bytes <= 1048575)
        return OneDecimal(value / 1024, decimalSeparator) + " " + kKilobytesWord;
    if (bytes <= 1073741823)
        return OneDecimal(value / 1048576, decimalSeparator) + " " + kMegabytesWord;
    return OneDecimal(value / 1073741824, decimalSeparator) + " " + kGigabytesWord;
}

std::string FormatTimeLeft(std::uint64_t seconds)
{
    char text[32];
    // Hours are not taken modulo 24 or 100, so 360000 seconds prints "100:00:00"; 32 characters
    // hold even the largest 64-bit hour count.
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
        static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    return text;
}

TTransferHint MakeTransferHint(std::uint64_t count, double elapsedSeconds, double lastSpeed,
    std::uint64_t progress, std::uint64_t maximum, const std::string& speedWords,
    const std::string& timeWords)
{
    TTransferHint hint;
    // Kilobytes per second over the whole transfer so far: 204800 bytes in 2 seconds gives 100;
    // with no elapsed time the previous speed is kept.
    hint.SpeedKbs = elapsedSeconds > 0 ? static_cast<double>(count) / 1024 / elapsedSeconds : lastSpeed;
    std::string remaining;
    // The time left is only computed for a positive speed, so the division below never divides by
    // zero, and a progress past the maximum counts as nothing left.
    if (hint.SpeedKbs > 0) {
        const double left = progress < maximum ? static_cast<double>(maximum - progress) : 0;
        // The line break puts the time on a second line of the hint: 1024000 bytes left at 100
        // KB/s gives 10 seconds and "00:00:10".
        remaining = "\r\n" + timeWords + " "
            + FormatTimeLeft(static_cast<std::uint64_t>(left / 1024 / hint.SpeedKbs));
    }
    char speed[48];
    std::snprintf(speed, sizeof speed, "%.2f KB/s", hint.SpeedKbs);
    hint.Text = speedWords + " " + speed + "; " + remaining;
    return hint;
}

} // namespace korvella
