// JPEG encoding over libjpeg into memory.
#include "assets/kit/JpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <stdexcept>

namespace korvella
{

namespace
{

// libjpeg reports errors through a callback that must not return; we throw instead.
[[noreturn]] void ThrowJpegError(j_common_ptr info)
{
    // format_message writes the library's text for the current error code into this buffer.
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    // Throwing leaves libjpeg and EncodeJpeg at once. Compressor's destructor then destroys the
    // compressor and frees any output buffer.
    throw std::runtime_error(std::string("JPEG encoding failed: ") + message);
}

// Owns the compressor and the memory libjpeg allocates for the output.
struct Compressor {
    // The struct is value-initialised, so jpeg_destroy_compress in the destructor sees a known
    // state.
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor()
    {
        // The error manager must be in place before jpeg_create_compress, because creation can
        // already report errors.
        info.err = jpeg_std_error(&errors);
        // This replaces the default handler, which ends the process.
        errors.error_exit = ThrowJpegError;
        jpeg_create_compress(&info);
    }
    ~Compressor()
    {
        jpeg_destroy_compress(&info);
        // jpeg_mem_dest allocates the output with malloc, so it is released with free.
        std::free(buffer);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

} // namespace

std::vector<std::uint8_t> EncodeJpeg(const TPixelView& pixels, int quality)
{
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Data == nullptr)
        throw std::invalid_argument("a JPEG picture needs a positive size and pixels");
    Compressor compressor;
    jpeg_compress_struct& info = compressor.info;
    // libjpeg fills in buffer and size as it writes, growing the buffer as needed.
    jpeg_mem_dest(&info, &compressor.buffer, &compressor.size);
    info.image_width = static_cast<JDIMENSION>(pixels.Width);
    info.image_height = static_cast<JDIMENSION>(pixels.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
    jpeg_set_defaults(&info);
    // Quality is clamped to 1..100: for example, 0 becomes 1 and 150 becomes 100. TRUE limits the
    // quantisation tables to baseline values.
    jpeg_set_quality(&info, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(pixels.Width) * 3);
    // jpeg_write_scanlines advances next_scanline by one for each row written, which ends the
    // loop.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < pixels.Width; ++x) {
            const std::uint32_t argb = pixels.At(x, y);
            // Each channel keeps the low 8 bits of its shifted value. Colour is taken as stored
            // (premultiplied for ARGB32), and the top byte is ignored.
            row[x * 3 + 0] = static_cast<JSAMPLE>(argb >> 16);
            row[x * 3 + 1] = static_cast<JSAMPLE>(argb >> 8);
            row[x * 3 + 2] = static_cast<JSAMPLE>(argb);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the Compressor destructor frees the buffer.
    return {compressor.buffer, compressor.buffer + compressor.size};
}

} // namespace korvella
