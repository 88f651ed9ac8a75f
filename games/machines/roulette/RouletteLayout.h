// Where everything of the roulette table lies: the betting layout's flat geometry, the perspective that lays
// it on the screen, the spots' regions and anchors, and the screen places of the chip selector, the history,
// the total and the buttons. The table module and the generated table pictures both take their places here,
// so the picture and the clicks always agree.
#pragma once

#include <array>

namespace korvella
{

// The layout is measured in number boxes: u runs along the twelve rows (row r spans u = r-1 .. r, zero lies
// at u < 0, the column bets at u > 12), v across them (column 1, the numbers 1, 4, .. 34, spans v = 0 .. 1,
// column 3 ends at v = 3; the dozens lie at v = -1 .. 0 and the even chances at v = -2 .. -1).
struct TLayoutPoint {
    double U = 0;
    double V = 0;
};

// A point of the pick map (the picture's own pixels, before it is placed on the screen).
struct TPickPoint {
    double X = 0;
    double Y = 0;
};

struct TScreenPoint {
    int X = 0;
    int Y = 0;
};

// The pick map lies on the screen at this place and covers the rest of it to the right and below the layout.
inline constexpr TScreenPoint kPickMapOrigin {222, 139};
inline constexpr int kPickMapWidth = 578;
inline constexpr int kPickMapHeight = 410;
// Areas the table redraws from the background reach down to this line; the button panel lies below it.
inline constexpr int kTableBottom = 520;

// The layout's outline in layout units.
inline constexpr double kRowCount = 12;
inline constexpr double kZeroTip = -1.1; // the zero box's point, on the middle line
inline constexpr double kZeroShoulder = -0.7; // where its slanted sides meet the long edges
inline constexpr double kColumnBoxEnd = 12.9;
inline constexpr double kDozenEdge = -1;
inline constexpr double kEvenChanceEdge = -2;
inline constexpr double kFarEdge = 3;
// How far from a line between boxes a point still counts as on the line (a split, corner or street).
inline constexpr double kLineReach = 0.2;

TPickPoint LayoutToPickMap(TLayoutPoint point);
TLayoutPoint PickMapToLayout(TPickPoint point);

// The spot whose region holds a layout point, or 0 outside every region.
int SpotAtLayoutPoint(TLayoutPoint point);

// The middle of a spot's region in layout units, and its anchor in pick-map pixels (rounded): chips stack
// there and the pick map has the spot's own colour there.
TLayoutPoint SpotCentre(int spot);
TScreenPoint SpotAnchor(int spot);

// Spots in the order their chips are drawn: farther (smaller anchor y) first, so nearer chips cover them.
const std::array<int, 179>& ChipDrawOrder();

// The chip selector: the places of the 500, 100, 25, 10, 5 and 1 chips on the tray, and how near a click
// must come in x and in y.
inline constexpr std::array<TScreenPoint, 6> kChipSelectorPlaces {
    {{290, 474}, {254, 455}, {218, 437}, {183, 418}, {149, 400}, {114, 382}}};
inline constexpr int kChipSelectorReach = 20;
// The selection ring sits this much below the chip's place.
inline constexpr int kChipRingDrop = 2;

// The column of the last winning numbers: newest at the top, one row of the history glyphs per entry.
inline constexpr int kHistoryLength = 14;
inline constexpr TScreenPoint kHistoryOrigin {33, 320};
inline constexpr int kHistoryRowHeight = 14;
inline constexpr int kHistoryGlyphHeight = 13;
inline constexpr int kHistoryGlyphWidth = 27;
// The part of the screen the history redraws from the background.
inline constexpr std::array<int, 4> kHistoryArea {24, 315, 69, 521};

// The total on the table: bet digits centred on this x, at this y; the win after a spin one line lower.
inline constexpr int kTotalCentreX = 166;
inline constexpr int kTotalY = 480;
inline constexpr int kWinY = 502;

// The button panel (rebet, spin, clear) and the points of its pick map that carry each button's colour.
inline constexpr TScreenPoint kButtonPanelOrigin {297, 520};
inline constexpr int kButtonPanelWidth = 200;
inline constexpr int kButtonPanelHeight = 60;
inline constexpr std::array<TScreenPoint, 3> kButtonReferencePoints {{{40, 30}, {100, 30}, {160, 30}}};

} // namespace korvella
