// Made-up card table pictures with known colours, so drawing tests can predict every pixel.
#pragma once

#include "games/common/CardValue.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/ImageDecode.h"

#include <map>
#include <string>
#include <string_view>

namespace korvella::testing
{

// Colour of the deck picture at (x, y) inside the cell of `card` (the back when rank is 14): a
// smooth gradient across the cell, its blue telling the cells apart.
platform::Color32 SyntheticDeckColour(TCardValue card, double u, double v);
int SyntheticBlueOf(TCardValue card);

// Every picture the card table loads, by entry name, made up. Panel button n is a 40 x 20 block
// at ((n - 1) * 50, 0) of its picture, and the hit maps paint the same blocks.
std::map<std::string, platform::Bitmap32, std::less<>> SyntheticPictures();

} // namespace korvella::testing
