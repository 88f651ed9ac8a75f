// libFuzzer harness: any bytes given to the picture decoders give a bitmap or an error, never a
// crash or an out-of-bounds read; a decoded bitmap is also pushed through the drawing paths.
#include "platform/video/ImageDecode.h"
#include "platform/video/PictureItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace korvella::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // Both decoders see every input, not only the one its signature picks.
    const DecodeResult bmp = DecodeBmp(bytes, "fuzz.bmp");
    const DecodeResult jpeg = DecodeJpeg(bytes, "fuzz.jpg");
    for (const DecodeResult* result : {&bmp, &jpeg}) {
        if (!result->Ok()) {
            if (result->ErrorMessage().empty())
                std::abort(); // a failure must say why
            continue;
        }
        const Bitmap32& picture = result->Value();
        if (picture.Width() <= 0 || picture.Height() <= 0 || picture.Width() > kMaxImageSide
            || picture.Height() > kMaxImageSide)
            std::abort();
        if (static_cast<long long>(picture.Width()) * picture.Height() > 512 * 512)
            continue; // big pictures decode fine; drawing them would only slow the search
        PictureItem item("fuzz");
        item.SetPicture(picture);
        item.SetPatternSize(static_cast<int>(size % 7), static_cast<int>(size % 5));
        item.Restore();
        Surface screen(64, 48);
        // The first and last patterns and the indices just outside them.
        const int count = item.PatternCount();
        for (int pattern : {-1, 0, 1, count - 1, count}) {
            item.Draw(screen, -3, -2, pattern);
            item.DrawAlpha(screen, {5, 5, 40, 30}, pattern, 100);
        }
    }
    (void)DecodeImage(bytes);
    return 0;
}
