// The "BLACKJACK" badge the blackjack table shows over a box in place of a natural's total.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

namespace korvella
{

// The table blends the badge with its top-left corner 35 table units left of the box, so a
// picture 70 wide sits centred over the box; 24 tall matches the score plaques beside it.
inline constexpr int kBadgeWidth = 70;
inline constexpr int kBadgeHeight = 24;
// Gold letters on the score plaques' dark, inside a rounded gold rim; black outside the plaque.
TCairoCanvas MakeBadgePicture(const TFontFace& bold);
// Grey mask of the same size: white inside the plaque, black outside, antialiased at the rim.
TCairoCanvas MakeBadgeMask();

} // namespace korvella
