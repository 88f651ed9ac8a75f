// Drawing helpers shared by the lobby's pictures: the palette, gradients, felt, playing cards
// and suit shapes, text, and the flattening of soft edges onto a transparent colour.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"
#include "assets/fontpix/PictureStyle.h"

#include <cairo.h>
#include <cstdint>
#include <string>

namespace korvella::lobbypix
{

// The night-time casino palette.
inline constexpr TRgb kMidnight {0.035, 0.047, 0.125};
inline constexpr TRgb kNavy {0.063, 0.086, 0.224};
inline constexpr TRgb kBurgundy {0.38, 0.04, 0.09};
inline constexpr TRgb kGold {0.83, 0.69, 0.22};
inline constexpr TRgb kPaleGold {0.98, 0.87, 0.52};
inline constexpr TRgb kDeepGold {0.55, 0.40, 0.08};
inline constexpr TRgb kIvory {0.98, 0.96, 0.90};
inline constexpr TRgb kCardRed {0.78, 0.07, 0.12};
inline constexpr TRgb kInk {0.08, 0.08, 0.10};

// The words the lobby's pictures carry, in one interface language (UTF-8).
struct TPictureWords {
    const char* OnlineCasino; // under the large logo
    const char* Footer; // the bottom band of the main background
    const char* Hold; // on the video poker game picture's cards
    const char* FullHouse;
};
inline constexpr TPictureWords kEnglishWords {
    "ONLINE CASINO", "KORVELLA  \xC2\xB7  PLAY RESPONSIBLY  \xC2\xB7  18+", "HOLD", "FULL HOUSE"};
inline constexpr TPictureWords kRussianWords {
    "ОНЛАЙН-КАЗИНО", "KORVELLA  \xC2\xB7  ИГРАЙТЕ ОТВЕТСТВЕННО  \xC2\xB7  18+", "ДЕРЖ", "ФУЛЛ-ХАУС"};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A vertical gold gradient (pale, gold, deep, gold) over y0..y1, set as the source.
void SetGoldSource(cairo_t* cr, double y0, double y1);
void VerticalGradient(
    cairo_t* cr, double x, double y, double w, double h, const TRgb& top, const TRgb& bottom);
// Baize: `base` with a soft light in the middle, darker edges and a fine deterministic grain.
void PaintFelt(TCairoCanvas& canvas, const TRgb& base, std::uint32_t seed);
// Suit 0 spades, 1 hearts, 2 diamonds, 3 clubs, centred at (x, y), `size` high, filled.
void Suit(cairo_t* cr, int suit, double x, double y, double size);
bool RedSuit(int suit);
// A face-up card, top-left corner (x, y), w x h, turned by `angle` radians about its centre.
void Card(cairo_t* cr, const TFontFace& face, const std::string& rank, int suit, double x, double y, double w,
    double h, double angle = 0);
// A casino chip at (x, y), radius r, in `colour` with white edge spots.
void Chip(cairo_t* cr, double x, double y, double r, const TRgb& colour);
// Text centred on x with its baseline at y.
void CentredText(
    cairo_t* cr, const TFontFace& face, double size, const std::string& text, double x, double y);
// Gold lettering with a dark outline, centred on x, baseline y.
void GoldText(cairo_t* cr, const TFontFace& face, double size, const std::string& text, double x, double y);
// A five-pointed star.
void Star(cairo_t* cr, double x, double y, double r);

// Turns a drawing with soft edges into one opaque colour per pixel for a keyed picture: mostly
// transparent pixels become `key`, the rest their own colour at full strength. Colours that
// would equal the key are nudged off it.
void FlattenOnKey(TCairoCanvas& canvas, std::uint32_t keyRgb);

} // namespace korvella::lobbypix
