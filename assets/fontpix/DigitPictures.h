// The digit strips and the balance box: bet digits, blackjack score cells, balance background and digits.
#pragma once

#include "assets/fontpix/PictureStyle.h"

namespace korvella
{

// "$0123456789 " in 9 x 18 cells, gold with a dark rim; the last cell empty.
TAlphaSplit MakeBetDigits(const TFontFace& bold);

// 34 cells of 12 x 18, opaque: digits and signs on a dark plaque, with "~!@" spelling BUST, the
// cells of "`-+}" spelling PUSH and those of "<>?\"{;|]" a BLACKJACK banner.
TCairoCanvas MakeScoreStrip(const TFontFace& bold);

// The balance box's background, drawn at (15, 554).
TCairoCanvas MakeBalanceBackground();
// Its digits on the box's own inner colour: 0-9 at x = d * 10, the point at 100, minus at 108 and
// comma at 116, all 15 high.
TCairoCanvas MakeBalanceDigits(const TFontFace& bold);

} // namespace korvella
