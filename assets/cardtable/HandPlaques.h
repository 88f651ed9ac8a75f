// The Caribbean poker table's hand-name plaques (HandPlaquePicture): the name of a hand's rank as
// the table shows it over the player's and the dealer's cards after the reveal.
#pragma once

#include "archive/names/TableEntries.h"
#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

#include <string>

namespace korvella
{

// The table draws each plaque centred on x = 400 over the felt; wide enough for "THREE OF A KIND" at a
// size that reads from across the table, low enough to sit between the ante and the cards.
inline constexpr int kHandPlaqueWidth = 224;
inline constexpr int kHandPlaqueHeight = 30;

// The name printed on plaque n: 1..10 the ranks from ace and king to royal flush, 11 the dealer who
// does not qualify, 12 the player's hand without a rank.
std::string HandPlaqueName(int n);

// A lacquered plaque with a gold frame and the name in gold; the two plaques for no rank print theirs in
// silver, so a paying hand stands out at a glance.
TCairoCanvas MakeHandPlaque(const TFontFace& bold, int n);

} // namespace korvella
