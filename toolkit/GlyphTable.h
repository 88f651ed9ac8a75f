// Glyph positions of the proportional font, read from the marker pixels of its picture.
#pragma once

#include "toolkit/FontCharacters.h"

#include <array>
#include <cstdint>
#include <span>

namespace korvella
{

struct TGlyphCell {
    std::uint16_t Start = 0;
    std::uint16_t Width = 0;
};

using TGlyphTable = std::array<TGlyphCell, kGlyphCount>;

// The marker pixel (ARGB) the picture carries at the right end of every glyph, in its top row.
inline constexpr std::uint32_t kGlyphMarker = 0xFFFCFEFC;
// How far to the right of a glyph's start its marker may lie.
inline constexpr int kGlyphMarkerReach = 50;

// Walks the top row of the font picture (ARGB pixels, left to right) from column 0: each glyph ends
// at the first marker within reach of its start, and that marker column starts the next glyph. Every
// marker found is painted over with its left neighbour so it never shows in drawn text. When a marker
// is missing the walk stops and the rest of the glyphs keep width 0.
TGlyphTable BuildGlyphTable(std::span<std::uint32_t> topRow);

} // namespace korvella
