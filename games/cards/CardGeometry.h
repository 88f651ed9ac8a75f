// Where a card's corners lie on the table while it rests, turns over or flies, and how many
// frames each animation takes at a given speed.
#pragma once

#include "games/cards/TablePlane.h"

#include <array>
#include <vector>

namespace korvella
{

// A card covers 54 x 74 table units; its picture cell is 64 x 90 pixels.
inline constexpr int kCardHalfWidth = 27;
inline constexpr int kCardHalfHeight = 37;
inline constexpr int kFlipHalfway = 100;
inline constexpr int kFlipEnd = 200;

// The four table corners A (near left), B (near right), C (far right), D (far left) of a card
// centred at `centre`, narrowed and skewed for flip progress 0..200 (0: lying flat).
std::array<TPoint, 4> CardCorners(TPoint centre, int flipProgress);

// The flip's progress values, one per frame, at animation speed 0..100.
std::vector<int> FlipProgressSteps(int speed);
// The shadow's distance during a flip: the card rises towards the middle of the turn.
int FlipShadowOffset(int flipProgress);

// Frames of a deal flight to player slot `slot` or to the dealer, at speed 0..100. Never below
// one, however far along the hand the slot is.
int DealStepCount(int slot, bool toDealer, int speed);
// The shadow's distance on frame `frame` (1..steps + 1) of a flight of `steps` frames.
int DealShadowOffset(int steps, int frame);

} // namespace korvella
