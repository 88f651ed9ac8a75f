// BMP encoding: a 14-byte file header, a 40-byte BITMAPINFOHEADER, then rows from the bottom up,
// each padded to a multiple of 4 bytes, colours in blue, green, red order; little-endian.
#include "assets/kit/BmpWriter.h"

#include <stdexcept>

namespace korvella
{

namespace
{

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, rounded to 3780.
constexpr std::int32_t kPixelsPerMetre = 3780; // 96 dpi

// Bytes are written least significant first, as BMP requires, whatever the host's byte order.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::vector<std::uint8_t> Encode(const TPixelView& pixels, int bitsPerPixel)
{
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Data == nullptr)
        throw std::invalid_argument("a bitmap needs a positive size and pixels");
    // The row length is width times bytes per pixel, rounded up to a multiple of 4. For example,
    // width 5 at 24 bits gives 15 + 3 = 18, and 18 & ~3 = 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(pixels.Width) * (bitsPerPixel / 8) + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(pixels.Height);
    std::vector<std::uint8_t> out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + imageBytes);
    out.push_back('B');
    out.push_back('M');
    // This is the total file size, headers plus pixel data. For example, a 5 x 2 picture at 24
    // bits gives 54 + 16 * 2 = 86.
    Put32(out, kFileHeaderSize + kInfoHeaderSize + imageBytes);
    Put32(out, 0);
    Put32(out, kFileHeaderSize + kInfoHeaderSize);
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(pixels.Width));
    // A positive height marks the rows as stored bottom-up.
    Put32(out, static_cast<std::uint32_t>(pixels.Height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(bitsPerPixel));
    Put32(out, 0); // BI_RGB
    Put32(out, imageBytes);
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    // Zero palette colours and zero important colours mean there is no palette.
    Put32(out, 0);
    Put32(out, 0);
    // Because the height is positive, the last view row is written first.
    for (int y = pixels.Height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < pixels.Width; ++x) {
            const std::uint32_t argb = pixels.At(x, y);
            std::uint32_t alpha = argb >> 24;
            std::uint32_t red = (argb >> 16) & 0xFF;
            std::uint32_t green = (argb >> 8) & 0xFF;
            std::uint32_t blue = argb & 0xFF;
            // The 32-bit output un-premultiplies with rounding. For example, alpha 128 and red 64
            // give (16320 + 64) / 128 = 128. Alpha 0 and alpha 255 skip the division, and 24-bit
            // output keeps premultiplied colour.
            if (bitsPerPixel == 32 && alpha != 0 && alpha != 255) {
                red = (red * 255 + alpha / 2) / alpha;
                green = (green * 255 + alpha / 2) / alpha;
                blue = (blue * 255 + alpha / 2) / alpha;
            }
            // Colour above alpha in the input would give results past 255, so each channel is
            // clamped.
            out.push_back(static_cast<std::uint8_t>(blue > 255 ? 255 : blue));
            out.push_back(static_cast<std::uint8_t>(green > 255 ? 255 : green));
            out.push_back(static_cast<std::uint8_t>(red > 255 ? 255 : red));
            if (bitsPerPixel == 32)
                out.push_back(static_cast<std::uint8_t>(alpha));
        }
        // Each row is padded with zeros to rowBytes. At 32 bits rowBytes equals width * 4, so
        // nothing is added.
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodeBmp24(const TPixelView& pixels)
{
    return Encode(pixels, 24);
}

std::vector<std::uint8_t> EncodeBmp32(const TPixelView& pixels)
{
    return Encode(pixels, 32);
}

} // namespace korvella
