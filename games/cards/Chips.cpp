// Chip values, stacks and the tray.
#include "games/cards/Chips.h"

namespace korvella
{

int ChipDenomination(int chipIndex)
{
    // Out-of-range indexes give 0 instead of reading past the table.
    if (chipIndex < 1 || chipIndex > kChipKinds)
        return 0;
    return kChipDenominations[static_cast<std::size_t>(chipIndex - 1)];
}

std::vector<int> SplitChips(long long amount)
{
    std::vector<int> chips;
    long long left = amount;
    // Greedy split from the largest denomination down: 137 gives 100, 25, 10, 1, 1, which are
    // indexes 6, 4, 3, 1, 1. Whatever is left once 20 chips are placed is dropped.
    for (int index = kChipKinds; index >= 1; --index) {
        const int value = ChipDenomination(index);
        while (left >= value && static_cast<int>(chips.size()) < kMaxStackChips) {
            chips.push_back(index);
            left -= value;
        }
    }
    return chips;
}

TPoint StackChipPosition(TPoint base, int k)
{
    int lean = 0;
    // Right of +150 a stack leans k units right and left of -150 it leans k units left; each chip
    // also sits 5 units further along Y.
    if (base.X > kLeanThreshold)
        lean = k;
    else if (base.X < -kLeanThreshold)
        lean = -k;
    return {base.X + lean, base.Y + 5 * (k - 1)};
}

int TrayChipAt(int x, int y)
{
    // Areas are tried from chip 1 up, so the lower chip wins where areas overlap.
    for (int chip = 1; chip <= kTrayChips; ++chip) {
        if (kTrayClickAreas[static_cast<std::size_t>(chip - 1)].Contains(x, y))
            return chip;
    }
    return 0;
}

} // namespace korvella
