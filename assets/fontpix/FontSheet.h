// The proportional font picture: all 153 glyphs in one row with their marker pixels, and its mask.
#pragma once

#include "assets/fontpix/PictureStyle.h"

#include <vector>

namespace korvella
{

inline constexpr int kFontSheetHeight = 20;

struct TFontSheet {
    TAlphaSplit Picture;
    std::vector<int> GlyphWidths; // in picture order
};

// Lays the font's character set out left to right, each glyph's marker in the first column of the
// next (and one after the last), row 0 kept free of ink and fully transparent in the mask.
TFontSheet MakeFontSheet(const TFontFace& face);

} // namespace korvella
