// The button pictures of a panel (one hover and one enabled picture per button, each the whole
// panel's size with only that button drawn on black), its hit map, and the dim slots the table
// shows where a button is disabled.
#pragma once

#include "assets/cardtable/PanelLayouts.h"
#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

#include <cairo.h>

namespace korvella
{

TCairoCanvas MakeButtonPicture(const TFontFace& bold, const TPanelArt& panel, int button, bool hover);
// Every button in a colour of its own on black, laid for the hit origin.
TCairoCanvas MakeHitMap(const TPanelArt& panel);
// Draws the disabled look of every button straight onto a table picture.
void DrawPanelSlots(cairo_t* cr, const TFontFace& bold, const TPanelArt& panel);

} // namespace korvella
