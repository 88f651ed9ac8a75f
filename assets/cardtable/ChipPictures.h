// The chip faces "allChips.bmp" with their masks, the dealing shoe and the bouncing arrow.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

#include <cstdint>

namespace korvella
{

// Chip c (1..6) seen from above, 40 x 40 with its top left at the origin: the roulette chips are this face
// laid into the table's perspective.
void DrawChipFace(cairo_t* cr, const TFontFace& bold, int chip);
// The chip's body colour and the colour of the marks on its rim (0xRRGGBB), for drawing its edge.
std::uint32_t ChipBodyColour(int chip);
std::uint32_t ChipMarkColour(int chip);
// 320 x 40: chip c (1..6: $1, $5, $10, $25, $100, $500) in the cell at ((c + 1) * 40, 0).
TCairoCanvas MakeChipsPicture(const TFontFace& bold);
// 40 x 40 grey masks: the chip's disc, and its soft shadow.
TCairoCanvas MakeChipMask();
TCairoCanvas MakeChipShadowMask();
// The shoe the cards are dealt from, seen at the table's top right (drawn at (643, 0)), on the
// corner plate every card table shows there while no card is being dealt.
inline constexpr int kShoeWidth = 157;
inline constexpr int kShoeHeight = 118;
TCairoCanvas MakeShoePicture();
void DrawShoePlate(cairo_t* cr, double x, double y);
// The arrow over the active box, and its grey mask.
TCairoCanvas MakeArrowPicture();
TCairoCanvas MakeArrowMask();

} // namespace korvella
