// Decimal text for amounts, exact in both directions.
#include "games/common/WireAmount.h"

#include <limits>

namespace korvella
{

namespace
{

// Fractions are always read to this many places, shorter ones padded with zeros: "7.5" reads as
// the digits 7, 5, 0, 0.
constexpr int kDecimals = 4;
constexpr int kShownDecimals = 2;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<Amount> ParseAmountText(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction
        = dot == std::string_view::npos ? std::string_view {} : text.substr(dot + 1);
    // Refuses "", "-", ".5", "5." and five or more decimals; a second "." stays in the fraction
    // and fails later as a non-digit.
    if (whole.empty() || (dot != std::string_view::npos && fraction.empty()) || fraction.size() > kDecimals)
        return std::nullopt;

    // Accumulate as a negative number so the most negative amount still fits.
    constexpr Amount kMin = std::numeric_limits<Amount>::min();
    Amount value = 0;
    auto addDigit = [&value](char c) {
        // (kMin + d) / 10 truncates toward zero, so the test refuses exactly the digits that would
        // take value * 10 - d below kMin.
        if (!IsDigit(c) || value < (kMin + (c - '0')) / 10)
            return false;
        value = value * 10 - (c - '0');
        return true;
    };
    for (char c : whole)
        if (!addDigit(c))
            return std::nullopt;
    for (int i = 0; i < kDecimals; ++i)
        if (!addDigit(i < static_cast<int>(fraction.size()) ? fraction[i] : '0'))
            return std::nullopt;

    if (negative)
        return value;
    // The most negative value has no positive counterpart, so an unsigned text of that size does
    // not fit.
    if (value == kMin)
        return std::nullopt;
    return -value;
}

std::string FormatAmountText(Amount amount)
{
    // Work on the magnitude as unsigned so the most negative amount prints correctly.
    const bool negative = amount < 0;
    const auto magnitude
        = negative ? ~static_cast<std::uint64_t>(amount) + 1 : static_cast<std::uint64_t>(amount);
    const auto unit = static_cast<std::uint64_t>(kAmountUnit);

    std::string fraction = std::to_string(magnitude % unit);
    fraction.insert(0, kDecimals - fraction.size(), '0');
    // Trims only down to two places: 3.5000 becomes "3.50", while 0.0001 keeps all four.
    while (fraction.size() > kShownDecimals && fraction.back() == '0')
        fraction.pop_back();

    return (negative ? "-" : "") + std::to_string(magnitude / unit) + "." + fraction;
}

} // namespace korvella
