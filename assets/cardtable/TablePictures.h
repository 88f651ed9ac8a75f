// The three card tables "pix\fon1.jpg" (Caribbean poker), "pix\fon3.jpg" (blackjack) and
// "pix\fon6.jpg" (war): felt seen in the games' perspective with its printed markings laid
// where the games put their cards and chips.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"
#include "games/cards/TableLayout.h"

namespace korvella
{

// 800 x 600.
TCairoCanvas MakeTablePicture(TTableKind kind, const TFontFace& bold, const TFontFace& regular);

} // namespace korvella
