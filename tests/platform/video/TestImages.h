// Small BMP and JPEG files built in memory for the decoder tests and the fuzz seeds.
#pragma once

#include "platform/video/Bitmap32.h"

#include <cstdint>
#include <vector>

namespace korvella::platform::testing
{

struct BmpOptions {
    int Bits = 24; // 1, 4, 8 (palette from the picture's colours), 16 (5-5-5), 24 or 32
    bool TopDown = false;
    bool KeepAlpha = true; // 32 bits: write the alpha byte, or zero
    bool BitFields = false; // 16/32 bits with explicit masks in a 40-byte header
    bool Rle8 = false; // 8 bits run-length coded
};

// A complete BMP file of `picture`. Palette depths need at most 2^Bits distinct colours.
std::vector<std::uint8_t> MakeBmp(const Bitmap32& picture, const BmpOptions& options = {});
// A baseline (or progressive) colour JPEG of `picture` at the given quality.
std::vector<std::uint8_t> MakeJpeg(
    const Bitmap32& picture, int quality = 95, bool progressive = false, bool grey = false);
// A picture with stripes and a gradient, so misplaced rows or channels show.
Bitmap32 TestPattern(int width, int height);

} // namespace korvella::platform::testing
