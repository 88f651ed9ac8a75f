// A read-only view of 32-bit pixels as cairo's ARGB32 surfaces lay them out.
#pragma once

#include <cstdint>

namespace korvella
{

// Rows of native-endian 32-bit 0xAARRGGBB values with premultiplied colour (cairo's
// CAIRO_FORMAT_ARGB32 and CAIRO_FORMAT_RGB24), `Stride` bytes from one row to the next.
struct TPixelView {
    int Width = 0;
    int Height = 0;
    const std::uint8_t* Data = nullptr;
    int Stride = 0;

    std::uint32_t At(int x, int y) const
    {
        return reinterpret_cast<const std::uint32_t*>(Data + static_cast<long>(y) * Stride)[x];
    }
};

} // namespace korvella
