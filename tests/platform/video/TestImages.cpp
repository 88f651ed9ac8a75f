// Builds BMP files byte by byte and JPEG files through libjpeg for the tests.
#include "tests/platform/video/TestImages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <map>
#include <stdexcept>

namespace korvella::platform::testing
{

namespace
{

// Writes the low 16 bits little-endian, low byte first, the byte order BMP fields use.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Overwrites four bytes already written, little-endian, for header fields known only once the data
// after them exists.
void Patch32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

Bitmap32 TestPattern(int width, int height)
{
    // Red ramps from 0 to 255 across the width and green down the height; blue alternates between
    // 20 and 220 in 4 x 4 checks. The max with 1 avoids dividing by zero for a one-pixel width or
    // height.
    Bitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y,
                MakeColor32((x * 255) / std::max(width - 1, 1), (y * 255) / std::max(height - 1, 1),
                    ((x / 4 + y / 4) % 2) * 200 + 20));
    return b;
}

std::vector<std::uint8_t> MakeBmp(const Bitmap32& picture, const BmpOptions& options)
{
    const int w = picture.Width();
    const int h = picture.Height();
    const int bits = options.Bits;
    std::vector<Color32> palette;
    std::map<Color32, int> index;
    // Palette depths collect distinct colours in first-seen order, with alpha forced to 255 so
    // that it cannot split one colour into two entries; index maps each colour to its entry for
    // the pixel loop.
    if (bits <= 8) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color32 c = picture.Pixel(x, y) | 0xFF000000u;
                if (index.emplace(c, static_cast<int>(palette.size())).second)
                    palette.push_back(c);
            }
        // Three distinct colours at 1 bit, for instance, exceed the 2 available entries and throw.
        if (palette.size() > (1u << bits))
            throw std::invalid_argument("too many colours for the palette");
    }
    // Colour masks are written only for 16 and 32 bits; at other depths BitFields is ignored.
    const bool bitFields = options.BitFields && (bits == 16 || bits == 32);
    std::vector<std::uint8_t> out;
    // The 14-byte file header holds the file size at offset 2 and the pixel-data offset at offset
    // 10; the info header that follows it is 40 bytes.
    out.insert(out.end(), {'B', 'M'});
    Put32(out, 0); // file size, patched below
    Put32(out, 0);
    Put32(out, 0); // pixel offset, patched below
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    // A negative height marks rows stored top to bottom.
    Put32(out, static_cast<std::uint32_t>(options.TopDown ? -h : h));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    // Compression 1 is RLE8, 3 means colour masks follow the header, and 0 is uncompressed.
    Put32(out, options.Rle8 ? 1 : bitFields ? 3 : 0);
    Put32(out, 0);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(palette.size()));
    Put32(out, 0);
    if (bitFields) {
        if (bits == 16) {
            Put32(out, 0xF800); // 5-6-5
            Put32(out, 0x07E0);
            Put32(out, 0x001F);
        } else {
            Put32(out, 0x00FF0000);
            Put32(out, 0x0000FF00);
            Put32(out, 0x000000FF);
        }
    }
    for (Color32 c : palette)
        Put32(out, c & 0x00FFFFFFu);
    Patch32(out, 10, static_cast<std::uint32_t>(out.size()));
    for (int row = 0; row < h; ++row) {
        const int y = options.TopDown ? row : h - 1 - row;
        if (options.Rle8) {
            // Runs of equal indices as (count, index) pairs, then end of line.
            int x = 0;
            while (x < w) {
                const int i = index[picture.Pixel(x, y) | 0xFF000000u];
                int run = 1;
                // Runs stop at 255 because the count is a single byte.
                while (x + run < w && run < 255 && index[picture.Pixel(x + run, y) | 0xFF000000u] == i)
                    ++run;
                out.push_back(static_cast<std::uint8_t>(run));
                out.push_back(static_cast<std::uint8_t>(i));
                x += run;
            }
            // Each row ends with the 0, 0 end-of-line pair; after the loop the 0, 1 pair ends the
            // bitmap.
            out.insert(out.end(), {0, 0});
            continue;
        }
        // Rows are padded to whole 32-bit words: 3 pixels at 24 bits take 72 bits, rounded up to
        // 96, so 12 bytes with 3 of them padding.
        std::vector<std::uint8_t> line(static_cast<std::size_t>(((w * bits + 31) / 32) * 4), 0);
        for (int x = 0; x < w; ++x) {
            const Color32 c = picture.Pixel(x, y);
            const auto at = static_cast<std::size_t>(x);
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                const int bit = x * bits;
                // The first pixel takes the highest bits of a byte: at 4 bits, pixel 2 starts at
                // bit 8 with shift 4 (high nibble of byte 1) and pixel 3 at bit 12 with shift 0.
                const int shift = 8 - bits - bit % 8;
                line[static_cast<std::size_t>(bit / 8)]
                    |= static_cast<std::uint8_t>(index[c | 0xFF000000u] << shift);
                break;
            }
            case 16: {
                const std::uint32_t v = bitFields
                    ? ToRgb565(c)
                    : ((RedOf(c) >> 3) << 10) | ((GreenOf(c) >> 3) << 5) | (BlueOf(c) >> 3);
                line[at * 2] = static_cast<std::uint8_t>(v);
                line[at * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            }
            case 24:
                line[at * 3] = static_cast<std::uint8_t>(BlueOf(c));
                line[at * 3 + 1] = static_cast<std::uint8_t>(GreenOf(c));
                line[at * 3 + 2] = static_cast<std::uint8_t>(RedOf(c));
                break;
            // Any other depth is written as 32-bit blue, green, red, alpha, with the alpha byte 0
            // unless KeepAlpha is set.
            default:
                line[at * 4] = static_cast<std::uint8_t>(BlueOf(c));
                line[at * 4 + 1] = static_cast<std::uint8_t>(GreenOf(c));
                line[at * 4 + 2] = static_cast<std::uint8_t>(RedOf(c));
                line[at * 4 + 3] = static_cast<std::uint8_t>(options.KeepAlpha ? AlphaOf(c) : 0);
                break;
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    if (options.Rle8)
        out.insert(out.end(), {0, 1});
    Patch32(out, 2, static_cast<std::uint32_t>(out.size()));
    return out;
}

std::vector<std::uint8_t> MakeJpeg(const Bitmap32& picture, int quality, bool progressive, bool grey)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // libjpeg's standard error manager ends the process on a fatal error, so a failure here does
    // not return to the caller.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output buffer and fills in buffer and size as compression
    // finishes; the bytes are copied out and the buffer released with free at the end.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.Width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.Height());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // The row holds three samples per pixel even for grey, where only the first width entries are
    // filled.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.Width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < picture.Width(); ++x) {
            const Color32 c = picture.Pixel(x, y);
            if (grey) {
                // Grey output takes the green channel as its single sample.
                row[static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(GreenOf(c));
            } else {
                row[static_cast<std::size_t>(x) * 3] = static_cast<JSAMPLE>(RedOf(c));
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(GreenOf(c));
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(BlueOf(c));
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace korvella::platform::testing
