// Windows bitmap files for the archive's ".bmp" pictures.
#pragma once

#include "assets/kit/PixelView.h"

#include <cstdint>
#include <vector>

namespace korvella
{

// A 24-bit bottom-up BMP; alpha is dropped (premultiplied colour is what shows over black).
std::vector<std::uint8_t> EncodeBmp24(const TPixelView& pixels);

// A 32-bit bottom-up BMP whose fourth byte is straight (not premultiplied) alpha.
std::vector<std::uint8_t> EncodeBmp32(const TPixelView& pixels);

} // namespace korvella
