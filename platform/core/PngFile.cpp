// PNG through libpng's simplified API, which reports errors instead of jumping out of us.
#include "platform/core/PngFile.h"

#include <png.h>

namespace korvella::platform
{

bool WritePng(const std::string& path, const RgbImage& image, std::string& error)
{
    // A picture is refused before libpng sees it unless its pixel count matches its size: a 4x2
    // picture needs exactly 4 * 2 * 3 = 24 bytes. The size_t casts keep the product from being
    // computed in int.
    if (image.Width <= 0 || image.Height <= 0
        || image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height) * 3) {
        error = "Cannot write " + path + ": the picture is empty or its size does not match its pixels";
        return false;
    }
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGB;
    // The row stride is Width * 3 bytes, and a positive stride means the first row is the top one.
    // The 0 says the 8-bit samples need no conversion.
    if (png_image_write_to_file(&png, path.c_str(), 0, image.Pixels.data(), image.Width * 3, nullptr) == 0) {
        error = "Cannot write " + path + ": " + png.message;
        // After a failed write the libpng state behind `png` is released here, so nothing is left
        // allocated.
        png_image_free(&png);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, RgbImage& image, std::string& error)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = "Cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // The format is set between begin_read and finish_read, so libpng converts whatever the file
    // holds into three bytes per pixel.
    png.format = PNG_FORMAT_RGB;
    // A hostile file could claim a huge size; refuse anything beyond a large screen.
    constexpr png_uint_32 kLargest = 16384;
    if (png.width == 0 || png.height == 0 || png.width > kLargest || png.height > kLargest) {
        error = "Cannot read " + path + ": unsupported picture size";
        png_image_free(&png);
        return false;
    }
    // PNG_IMAGE_SIZE depends on the width, height and format just set. With the 16384 limit the
    // buffer is at most 16384 * 16384 * 3, about 805 MB.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = "Cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // `image` is only written once every step has succeeded, so a failed read leaves it as the
    // caller had it.
    image.Width = static_cast<int>(png.width);
    image.Height = static_cast<int>(png.height);
    image.Pixels = std::move(pixels);
    return true;
}

} // namespace korvella::platform
