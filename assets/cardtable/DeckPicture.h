// The deck picture "allcards.jpg" and the card's shape and shadow masks.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

namespace korvella
{

// 896 x 360: 64 x 90 cells, rank r (2..A as 1..13) of suit s at ((r - 1) * 64, (s - 1) * 90),
// the back at (832, 0) (and in the rest of that column).
TCairoCanvas MakeDeckPicture(const TFontFace& bold);
// 64 x 90 grey masks: the card's rounded shape (white inside), and its soft shadow.
TCairoCanvas MakeCardMask();
TCairoCanvas MakeCardShadowMask();

} // namespace korvella
