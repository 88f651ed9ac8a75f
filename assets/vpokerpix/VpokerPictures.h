// The video poker machine's pictures: the cabinet, its buttons unlit, lit and pressed, the card faces,
// the hold marker, the pay table, the digit strip, the credit panel, the win labels and the draw prompt.
// Sizes and places come from the game's own layout, so the pictures and the table always agree.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

namespace korvella
{

// "pix\fon4.jpg": the cabinet, 800 x 600, with every button unlit.
TCairoCanvas MakeVpokerCabinet(const TFontFace& bold, const TFontFace& regular);
// "pix\Vpoker\btns1.jpg" (lit) and "btns2.jpg" (pressed): the button panel, every button in that look.
TCairoCanvas MakeVpokerButtons(const TFontFace& bold, bool pressed);
// "pix\Vpoker\allcards.bmp": 58 x 80 faces by rank and suit, the back at x 754; the table cards' deck.
TCairoCanvas MakeVpokerCards(const TFontFace& bold);
// "pix\Vpoker\hold.jpg".
TCairoCanvas MakeVpokerHoldMarker(const TFontFace& bold);
// "pix\Vpoker\bets.jpg": labels, nine bet columns, the nine lit; below, the same with every row lit.
TCairoCanvas MakeVpokerPayTable(const TFontFace& bold);
// "pix\Vpoker\digs1.jpg": "$", the separator and the ten digits, 9 pixels each.
TCairoCanvas MakeVpokerDigits(const TFontFace& bold);
// "pix\Vpoker\credbon.jpg", "pix\Vpoker\windoubl.jpg" and "pix\Vpoker\statch.jpg".
TCairoCanvas MakeVpokerCreditPanel(const TFontFace& bold);
TCairoCanvas MakeVpokerWinLabels(const TFontFace& bold);
TCairoCanvas MakeVpokerDrawPrompt(const TFontFace& bold);

} // namespace korvella
