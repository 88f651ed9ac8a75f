// Writing a picture as a PNG file (screenshots of the presented frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvella::platform
{

// An 8-bit RGB picture, rows top to bottom, three bytes a pixel.
struct RgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// Writes `image` to `path`; on failure returns false and says why in `error` (naming the file).
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);

// Reads an 8-bit RGB or RGBA PNG back (alpha dropped); for tests and the replay tool's
// comparisons. On failure returns false with the reason in `error`.
bool ReadPng(const std::string& path, RgbImage& image, std::string& error);

} // namespace korvella::platform
