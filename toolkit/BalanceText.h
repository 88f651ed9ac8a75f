// The balance box's text: formatting, the clamp and where each character's cell goes.
#pragma once

#include "base/Amount.h"

#include <string>
#include <vector>

namespace korvella
{

// The box shows at most 999999.99.
inline constexpr Amount kBalanceDisplayLimit = 9'999'999'900;

// Balance digit picture: digit d at x = d * 10 (10 wide) and the decimal point at x = 100 (8 wide),
// all cells 15 high. Our pictures also carry a minus sign at x = 108 and a comma at x = 116 (8 wide
// each); a narrower picture shows a comma with the decimal point's cell and leaves a minus out.
inline constexpr int kBalanceDigitWidth = 10;
inline constexpr int kBalanceSeparatorX = 100;
inline constexpr int kBalanceSeparatorWidth = 8;
inline constexpr int kBalanceMinusX = 108;
inline constexpr int kBalanceMinusWidth = 8;
inline constexpr int kBalanceCommaX = 116;
inline constexpr int kBalanceCommaWidth = 8;
inline constexpr int kBalanceCellHeight = 15;
// The last character ends at this x; every character sits on this row.
inline constexpr int kBalanceRightEdge = 110;
inline constexpr int kBalanceTextY = 557;

// The balance with two decimals and the given separator, clamped at the display limit. Rounds the
// hundredths half to even, the way "%.2f" treats an exact half.
std::string FormatBalance(Amount balance, char decimalSeparator);

struct TBalanceCell {
    int SourceX = 0; // in the balance digit picture
    int Width = 0;
    int DestX = 0; // on the screen; the row is kBalanceTextY
};

// Cells for the text in a digit picture `pictureWidth` wide, right-aligned so the last one ends at
// kBalanceRightEdge. Characters with no cell in the picture are left out and take no room.
std::vector<TBalanceCell> LayoutBalance(const std::string& text, int pictureWidth);

} // namespace korvella
