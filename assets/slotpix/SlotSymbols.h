// The slot machine's five pictures and its reel strips: a red seven, a golden bell, a BAR plate, cherries
// and a lemon, rarest and best paid first, drawn with cairo.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

#include <cairo.h>

namespace korvella
{

// Symbol 1..5 upright, centred on (0, 0) of the current transformation, `size` pixels tall.
void DrawSlotSymbol(cairo_t* cr, const TFontFace& bold, int symbol, double size);

// The texture of reel 1..3: the strip laid round the cylinder, cell s centred at u = 1/4 + s/28, the pictures
// turned so that they stand upright on the machine (u runs up the reel, v across it from its left edge).
inline constexpr int kReelTextureCell = 64;
inline constexpr int kReelTextureWidth = 28 * kReelTextureCell;
inline constexpr int kReelTextureHeight = 160;
TCairoCanvas PaintReelTexture(const TFontFace& bold, int reel);
// The same strip smeared along its turn, for a reel spinning fast.
TCairoCanvas BlurReelTexture(const TCairoCanvas& sharp);

} // namespace korvella
