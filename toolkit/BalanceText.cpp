// Balance box text: fixed-point formatting and right-aligned cell layout.
#include "toolkit/BalanceText.h"

#include <cstdint>

namespace korvella
{

std::string FormatBalance(Amount balance, char decimalSeparator)
{
    // Only the top is clamped; negative balances pass through unchanged.
    if (balance > kBalanceDisplayLimit)
        balance = kBalanceDisplayLimit;
    const bool negative = balance < 0;
    // Work on the magnitude unsigned so the most negative amount cannot overflow.
    std::uint64_t magnitude
        = negative ? 0 - static_cast<std::uint64_t>(balance) : static_cast<std::uint64_t>(balance);
    // Amounts carry two digits below the hundredths. Example: 12345 gives cents 123 with rest 45,
    // shown as "1.23". 12350 rounds the odd 123 up to "1.24", while 12250 keeps the even 122 as
    // "1.22".
    std::uint64_t cents = magnitude / 100;
    const std::uint64_t rest = magnitude % 100;
    if (rest > 50 || (rest == 50 && cents % 2 == 1))
        ++cents;
    std::string digits = std::to_string(cents / 100);
    const auto hundredths = static_cast<unsigned>(cents % 100);
    std::string text;
    // A negative balance that rounds to zero, such as -40, prints as "0.00" without a minus.
    if (negative && cents != 0)
        text.push_back('-');
    text += digits;
    text.push_back(decimalSeparator);
    text.push_back(static_cast<char>('0' + hundredths / 10));
    text.push_back(static_cast<char>('0' + hundredths % 10));
    return text;
}

std::vector<TBalanceCell> LayoutBalance(const std::string& text, int pictureWidth)
{
    std::vector<TBalanceCell> cells;
    cells.reserve(text.size());
    int right = kBalanceRightEdge;
    // The walk runs right to left, so each cell ends where the one after it starts. Example: "1.5"
    // puts '5' at 100, '.' at 92 and '1' at 82.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const char c = *it;
        TBalanceCell cell;
        if (c >= '0' && c <= '9') {
            cell.SourceX = (c - '0') * kBalanceDigitWidth;
            cell.Width = kBalanceDigitWidth;
        } else if (c == ',' && pictureWidth >= kBalanceCommaX + kBalanceCommaWidth) {
            cell.SourceX = kBalanceCommaX;
            cell.Width = kBalanceCommaWidth;
        } else if (c == '.' || c == ',') {
            cell.SourceX = kBalanceSeparatorX;
            cell.Width = kBalanceSeparatorWidth;
        } else if (c == '-' && pictureWidth >= kBalanceMinusX + kBalanceMinusWidth) {
            cell.SourceX = kBalanceMinusX;
            cell.Width = kBalanceMinusWidth;
        } else {
            continue;
        }
        cell.DestX = right - cell.Width;
        right = cell.DestX;
        cells.push_back(cell);
    }
    return cells;
}

} // namespace korvella
