// Glyph table builder: a walk over the marker pixels of the font picture's top row.
#include "toolkit/GlyphTable.h"

namespace korvella
{

namespace
{

// Pictures saved without an alpha channel load fully opaque, so the colour alone identifies a marker.
bool IsMarker(std::uint32_t pixel)
{
    return (pixel & 0x00FFFFFFu) == (kGlyphMarker & 0x00FFFFFFu);
}

} // namespace

TGlyphTable BuildGlyphTable(std::span<std::uint32_t> topRow)
{
    TGlyphTable table {};
    const auto width = static_cast<int>(topRow.size());
    int start = 0;
    for (TGlyphCell& glyph : table) {
        int marker = -1;
        // The picture may be narrower than the reach: never look past its last column.
        for (int column = start + 1; column <= start + kGlyphMarkerReach && column < width; ++column) {
            if (IsMarker(topRow[static_cast<std::size_t>(column)])) {
                marker = column;
                break;
            }
        }
        if (marker < 0)
            break;
        topRow[static_cast<std::size_t>(marker)] = topRow[static_cast<std::size_t>(marker - 1)];
        glyph.Start = static_cast<std::uint16_t>(start);
        glyph.Width = static_cast<std::uint16_t>(marker - start);
        start = marker;
    }
    return table;
}

} // namespace korvella
