// The slot machine's cabinet and its moving parts, painted with cairo around the table's own layout: the
// background, the lit and pressed buttons, the red digits, the handle frames, the coin selector, the line
// markers, the lights, and the glass and strips over the reels.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

namespace korvella
{

struct TSlotFaces {
    const TFontFace& Bold;
    const TFontFace& Regular;
};

// The whole screen with everything unlit and the handle at rest.
TCairoCanvas PaintSlotCabinet(const TSlotFaces& faces);
// The button row (354 x 50), every button lit or every button pressed; the first place stays dark.
TCairoCanvas PaintSlotButtons(const TCairoCanvas& cabinet, const TSlotFaces& faces, bool pressed);
// Digits 0..9, 9 x 17 each.
TCairoCanvas PaintRedDigits(const TSlotFaces& faces);
// Handle frame 0..5 over the cabinet: 0 at rest, 5 pulled all the way. Frames 1..5 take the transparent
// colour of their pixel (0, 0) where they leave the cabinet as it is.
TCairoCanvas PaintHandleFrame(const TSlotFaces& faces, int frame);
// The five coins lit, one 30-pixel row each.
TCairoCanvas PaintLitCoins(const TCairoCanvas& cabinet, const TSlotFaces& faces);
// The line markers lit, left or right of the reels, transparent where the cabinet shows.
TCairoCanvas PaintLitMarkers(const TCairoCanvas& cabinet, const TSlotFaces& faces, bool left);
// Light 1..7 switched on over the cabinet, transparent where the cabinet shows.
TCairoCanvas PaintLitLight(const TCairoCanvas& cabinet, const TSlotFaces& faces, int light);
// The glass over the reels as a luminance mask (white shows, black lets the reels through), and one
// strip between two reels.
TCairoCanvas PaintReelGlass();
TCairoCanvas PaintReelSeparator();

} // namespace korvella
