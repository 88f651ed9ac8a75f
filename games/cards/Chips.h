// Chip denominations, the split of an amount into a stack, and the chip tray's click areas.
#pragma once

#include "games/cards/TablePlane.h"

#include <array>
#include <vector>

namespace korvella
{

inline constexpr int kChipKinds = 6;
// Dollars of chip index 1..6.
inline constexpr std::array<int, kChipKinds> kChipDenominations {1, 5, 10, 25, 100, 500};
// The tray offers chips 1..5; the 500 chip only ever lies in stacks.
inline constexpr int kTrayChips = 5;
// A stack never shows more chips than this, however large the amount.
inline constexpr int kMaxStackChips = 20;
// Stacks beyond this distance from the middle lean outward, a unit per chip.
inline constexpr int kLeanThreshold = 150;

// 0 for an index outside 1..6.
int ChipDenomination(int chipIndex);

// Chip indexes of `amount` dollars, largest first (bottom of the stack first), at most
// kMaxStackChips of them. Amounts of 0 or below give none.
std::vector<int> SplitChips(long long amount);

// The table point where chip k (1-based) of a stack standing at `base` is drawn.
TPoint StackChipPosition(TPoint base, int k);

// The tray's click rectangle of chip 1..5, screen pixels, both ends inclusive.
struct TClickArea {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    constexpr bool Contains(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};
inline constexpr std::array<TClickArea, kTrayChips> kTrayClickAreas {{
    {168, 204, 492, 538},
    {126, 161, 475, 518},
    {87, 120, 460, 500},
    {50, 81, 440, 482},
    {9, 48, 417, 457},
}};

// The tray chip 1..5 under a screen point, 0 for none.
int TrayChipAt(int x, int y);

} // namespace korvella
