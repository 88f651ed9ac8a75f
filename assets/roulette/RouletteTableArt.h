// The roulette table "pix\fon2.jpg": felt, the betting layout printed in the table's perspective, the chip
// tray, the history board, the total's plaque and the unlit buttons; with its pick map "rpick.bmp", which
// gives every bet spot's region a colour of its own, and the history glyphs "hist.bmp".
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

#include <cstdint>

namespace korvella
{

// 800 x 600.
TCairoCanvas MakeRouletteTable(const TFontFace& bold);

// Opaque 0xRRGGBB of spot 1..179 in the pick map; black is no spot. Distinct also in 16-bit colour.
std::uint32_t SpotPickColour(int spot);
// kPickMapWidth x kPickMapHeight, each pixel the colour of the spot whose region it lies in.
TCairoCanvas MakeRoulettePickMap();

// 27 x (37 x 13): row n is number n in its colour.
TCairoCanvas MakeHistoryGlyphs(const TFontFace& bold);

} // namespace korvella
