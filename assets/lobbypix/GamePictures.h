// The games chooser's picture per game and the six table backgrounds.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

namespace korvella::lobbypix
{

inline constexpr int kGameCount = 6;
inline constexpr int kGameButtonWidth = 213;
inline constexpr int kGameButtonHeight = 126;

// Game picture n (0 Caribbean poker, 1 roulette, 2 blackjack, 3 video poker, 4 slot machine,
// 5 war): 213 x 252, the normal look above the lit one.
struct TPictureWords;
TCairoCanvas GameButton(const TFontFace& face, int n, const TPictureWords& words);
// Table background n (1..6, the same order as the games plus one): 800 x 600 plain baize.
TCairoCanvas TableFelt(int n);

} // namespace korvella::lobbypix
