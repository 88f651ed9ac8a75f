// The roulette table's three round buttons (rebet, spin, clear): lit and highlighted pictures, each the whole
// panel with only its button drawn and the rest in the transparent colour, the panel's pick map, and the
// unlit buttons printed on the table.
#pragma once

#include "assets/fontpix/CairoCanvas.h"

#include <cairo.h>
#include <cstdint>

namespace korvella
{

// The colour the client leaves out, read from each picture's top left pixel.
inline constexpr std::uint32_t kButtonKeyColour = 0xFF00FF;

// Button 1..3 over the table picture's panel area.
TCairoCanvas MakeRouletteButton(const TCairoCanvas& table, int button, bool highlighted);
// Each button's disc in a colour of its own on black.
TCairoCanvas MakeRouletteButtonPickMap();
// The three buttons unlit, onto the table picture.
void DrawRouletteButtonSlots(cairo_t* cr);

} // namespace korvella
