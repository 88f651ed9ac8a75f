// JPEG files for the archive's ".jpg" pictures.
#pragma once

#include "assets/kit/PixelView.h"

#include <cstdint>
#include <vector>

namespace korvella
{

// A baseline JPEG of the colour channels (alpha is dropped), `quality` 1..100.
std::vector<std::uint8_t> EncodeJpeg(const TPixelView& pixels, int quality = 90);

} // namespace korvella
