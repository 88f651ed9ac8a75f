// The roulette table's small pieces: chips seen in the table's perspective, the ring round the selected
// chip, the marker put on the winning number and the glow over the boxes a spot covers.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

#include <cairo.h>

namespace korvella
{

// A chip picture: the face as an ellipse and, below it, the chip's rim; the table stacks them 3 pixels
// apart, so each rim shows under the chip above it.
inline constexpr int kRouletteChipWidth = 28;
inline constexpr int kRouletteChipHeight = 22;

// Chip 1..6 centred on (cx, cy), drawn onto any picture (the tray on the table uses it too).
void DrawRouletteChip(cairo_t* cr, const TFontFace& bold, int chip, double cx, double cy);
// The drawing of one chip on a transparent canvas of the chip's size; SplitAlpha makes the colour picture
// and the mask "fa.bmp" all chips share.
TCairoCanvas MakeRouletteChip(const TFontFace& bold, int chip);

// The ring round the selected chip on the tray, centred.
inline constexpr int kChipRingWidth = 42;
inline constexpr int kChipRingHeight = 32;
TCairoCanvas MakeChipRing();

// The winning-number marker: a crystal dolly standing on the number's chips.
inline constexpr int kMarkerWidth = 26;
inline constexpr int kMarkerHeight = 40;
TCairoCanvas MakeMarker();

// The light laid over each number box a spot under the pointer covers.
inline constexpr int kBoxGlowWidth = 40;
inline constexpr int kBoxGlowHeight = 30;
TCairoCanvas MakeBoxGlow();

} // namespace korvella
