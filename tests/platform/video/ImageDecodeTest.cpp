// BMP and JPEG decoding: every supported layout, and clear errors for damaged or foreign data.
#include "platform/video/ImageDecode.h"

#include "tests/platform/video/TestImages.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace korvella::platform;
using namespace korvella::platform::testing;

namespace
{

// A picture with few colours, so palette depths can hold it.
Bitmap32 FourColours(int w, int h)
{
    // The colour changes every two columns and shifts one step per row, so a picture uses just
    // these four colours and fits a 4- or 8-bit palette.
    const Color32 colours[] = {
        MakeColor32(255, 0, 255), MakeColor32(0, 0, 0), MakeColor32(255, 255, 255), MakeColor32(12, 200, 99)};
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, colours[(x / 2 + y) % 4]);
    return b;
}

// Alpha must match exactly, while each colour channel may be off by up to tolerance. The ASSERTs
// return from this helper at the first bad pixel instead of reporting every pixel of a broken
// picture.
void ExpectSame(const Bitmap32& got, const Bitmap32& want, int tolerance, const std::string& what)
{
    ASSERT_EQ(got.Width(), want.Width()) << what;
    ASSERT_EQ(got.Height(), want.Height()) << what;
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x) {
            const Color32 g = got.Pixel(x, y);
            const Color32 w = want.Pixel(x, y);
            ASSERT_EQ(AlphaOf(g), AlphaOf(w)) << what << " at " << x << "," << y;
            ASSERT_LE(std::abs(RedOf(g) - RedOf(w)), tolerance) << what << " at " << x << "," << y;
            ASSERT_LE(std::abs(GreenOf(g) - GreenOf(w)), tolerance) << what << " at " << x << "," << y;
            ASSERT_LE(std::abs(BlueOf(g) - BlueOf(w)), tolerance) << what << " at " << x << "," << y;
        }
}

} // namespace

TEST(ImageDecode, BmpOfEveryDepthAndLayoutDecodesToThePicture)
{
    const Bitmap32 few = FourColours(7, 5); // odd width exercises row padding
    // Only black and white are used, so the picture fits a 1-bit palette.
    const Bitmap32 two = [] {
        Bitmap32 b(9, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                b.SetPixel(x, y, (x + y) % 3 ? kOpaqueBlack : 0xFFFFFFFFu);
        return b;
    }();
    const Bitmap32 rich = TestPattern(11, 6);
    struct Case {
        const char* Name;
        const Bitmap32* Picture;
        BmpOptions Options;
        int Tolerance;
    };
    // The 16-bit layouts keep 5 bits per channel for the rich pattern, so a tolerance of 8 absorbs
    // the lost low bits. The palette, 24-bit and 32-bit layouts must come back exact.
    const Case cases[] = {
        {"1 bit", &two, {.Bits = 1}, 0},
        {"4 bits", &few, {.Bits = 4}, 0},
        {"8 bits", &few, {.Bits = 8}, 0},
        {"8 bits top-down", &few, {.Bits = 8, .TopDown = true}, 0},
        {"8 bits run-length", &few, {.Bits = 8, .Rle8 = true}, 0},
        {"16 bits 5-5-5", &rich, {.Bits = 16}, 8},
        {"16 bits 5-6-5 masks", &rich, {.Bits = 16, .BitFields = true}, 8},
        {"24 bits", &rich, {.Bits = 24}, 0},
        {"24 bits top-down", &rich, {.Bits = 24, .TopDown = true}, 0},
        {"32 bits zero fourth byte", &rich, {.Bits = 32, .KeepAlpha = false}, 0},
        {"32 bits masks", &rich, {.Bits = 32, .BitFields = true}, 0},
    };
    for (const Case& c : cases) {
        const auto file = MakeBmp(*c.Picture, c.Options);
        // The second argument is the name that prefixes error messages.
        const DecodeResult result = DecodeBmp(file, c.Name);
        ASSERT_TRUE(result.Ok()) << c.Name << ": " << result.ErrorMessage();
        ExpectSame(result.Value(), *c.Picture, c.Tolerance, c.Name);
        // The signature picks the same decoder.
        EXPECT_TRUE(DecodeImage(file).Ok()) << c.Name;
    }
}

TEST(ImageDecode, ThirtyTwoBitBmpKeepsARealAlphaChannel)
{
    Bitmap32 picture = TestPattern(4, 4);
    picture.SetPixel(1, 1, 0x40FF0000u);
    picture.SetPixel(2, 3, 0x00000000u);
    // Here the 32-bit file carries real alpha, so partly transparent (0x40) and fully transparent
    // pixels must come back unchanged.
    const DecodeResult result = DecodeBmp(MakeBmp(picture, {.Bits = 32}));
    ASSERT_TRUE(result.Ok()) << result.ErrorMessage();
    EXPECT_EQ(result.Value().Pixel(1, 1), 0x40FF0000u);
    EXPECT_EQ(result.Value().Pixel(2, 3), 0x00000000u);
    EXPECT_EQ(AlphaOf(result.Value().Pixel(0, 0)), 255);
}

TEST(ImageDecode, JpegDecodesColourGreyAndProgressive)
{
    // Smooth gradients: JPEG keeps them well, so a swapped channel or row would stand out.
    Bitmap32 picture(40, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            picture.SetPixel(x, y, MakeColor32(x * 6, y * 10, 250 - x * 3 - y * 2));
    struct Case {
        const char* Name;
        bool Progressive;
        bool Grey;
    };
    for (const Case& c :
        {Case {"baseline", false, false}, Case {"progressive", true, false}, Case {"grey", false, true}}) {
        const auto file = MakeJpeg(picture, 100, c.Progressive, c.Grey);
        const DecodeResult result = DecodeJpeg(file, c.Name);
        ASSERT_TRUE(result.Ok()) << c.Name << ": " << result.ErrorMessage();
        const Bitmap32& got = result.Value();
        ASSERT_EQ(got.Width(), 40);
        ASSERT_EQ(got.Height(), 24);
        EXPECT_TRUE(DecodeImage(file).Ok());
        // The error sums absolute channel differences. Dividing by 40 × 24 = 960 pixels, times 3
        // channels for colour, gives the mean per channel.
        double error = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                const Color32 g = got.Pixel(x, y);
                const Color32 w = picture.Pixel(x, y);
                ASSERT_EQ(AlphaOf(g), 255);
                if (c.Grey) {
                    // A grey decode must give equal red and green, and it is compared against the
                    // picture's green channel.
                    EXPECT_EQ(RedOf(g), GreenOf(g));
                    error += std::abs(GreenOf(g) - GreenOf(w));
                } else {
                    error += std::abs(RedOf(g) - RedOf(w)) + std::abs(GreenOf(g) - GreenOf(w))
                        + std::abs(BlueOf(g) - BlueOf(w));
                }
            }
        // Lossy, but at quality 100 the mean error per pixel and channel is small.
        EXPECT_LT(error / (40 * 24 * (c.Grey ? 1 : 3)), 3.0) << c.Name;
    }
}

TEST(ImageDecode, EveryTruncationGivesAClearErrorNamingThePicture)
{
    const auto bmp = MakeBmp(TestPattern(13, 9), {.Bits = 24});
    const auto rle = MakeBmp(FourColours(13, 9), {.Bits = 8, .Rle8 = true});
    const auto jpeg = MakeJpeg(TestPattern(33, 17), 90);
    for (const auto* file : {&bmp, &rle, &jpeg}) {
        // Cut anywhere, including inside the end-of-image marker, is an error (never a crash).
        for (std::size_t n = 0; n + 2 < file->size(); ++n) {
            const std::span<const std::uint8_t> cut(file->data(), n);
            const DecodeResult result = DecodeImage(cut, "pix\\test");
            ASSERT_FALSE(result.Ok()) << "accepted a file cut at " << n << " of " << file->size();
            // rfind with position 0 can only match at the start, so comparing its result to 0 is a
            // starts-with check.
            ASSERT_EQ(result.ErrorMessage().rfind("pix\\test: ", 0), 0u) << result.ErrorMessage();
        }
    }
    const DecodeResult cutJpeg = DecodeJpeg(std::span(jpeg.data(), jpeg.size() / 2), "fon1.jpg");
    EXPECT_EQ(cutJpeg.ErrorMessage(), "fon1.jpg: JPEG data ends early (truncated file)");
    // A 13-pixel row at 24 bits is 39 bytes, padded to 40, so removing the last 40 bytes cuts
    // exactly one row of pixel data. A DecodeBmp call given no name yields a message with no
    // prefix.
    const DecodeResult cutBmp = DecodeBmp(std::span(bmp.data(), bmp.size() - 40));
    EXPECT_EQ(cutBmp.ErrorMessage(), "BMP pixel data ends early (truncated file)");
}

TEST(ImageDecode, ForeignAndInconsistentHeadersAreRefusedWithAReason)
{
    const auto good = MakeBmp(FourColours(5, 4), {.Bits = 8});
    // patched overwrites bytes of a copy of the good file. The offsets follow the BMP header
    // layout: 10 pixel offset, 14 info header size, 18 width, 22 height, 28 bit count, 30
    // compression, 46 colour count. Fields are little-endian, so 00 00 00 40 is 1073741824.
    const auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        auto file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        return file;
    };
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> File;
        const char* Expected;
    };
    // Bytes 00 00 00 80 are the most negative 32-bit height, which the message reports as
    // 2147483648. The pixel offset 0x7FFFFFF0 points far past the end of the file and is reported
    // as truncated pixel data. The junk case starts with FF D8, so it reaches the JPEG decoder,
    // and any error beginning "JPEG " is accepted.
    const Case cases[] = {
        {"empty", {}, "picture is neither BMP nor JPEG (unknown signature)"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "picture is neither BMP nor JPEG (unknown signature)"},
        {"header size", patched(14, {20, 0, 0, 0}), "BMP has an unknown header size 20"},
        {"zero width", patched(18, {0, 0, 0, 0}), "BMP has an unusable size 0 x 4"},
        {"huge height", patched(22, {0, 0, 0, 0x40}), "BMP has an unusable size 5 x 1073741824"},
        {"most negative height", patched(22, {0, 0, 0, 0x80}), "BMP has an unusable size 5 x 2147483648"},
        {"depth", patched(28, {7, 0}), "BMP has an unsupported depth of 7 bits"},
        {"compression", patched(30, {9, 0, 0, 0}), "BMP uses an unsupported compression 9"},
        {"palette", patched(46, {0xFF, 0xFF, 0, 0}),
            nullptr}, // a wild colour count: the real palette is used
        {"pixel offset", patched(10, {0xF0, 0xFF, 0xFF, 0x7F}), "BMP pixel data ends early (truncated file)"},
        {"JPEG junk", {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34}, nullptr},
    };
    for (const Case& c : cases) {
        const DecodeResult result = DecodeImage(c.File);
        if (c.Expected) {
            EXPECT_FALSE(result.Ok()) << c.Name;
            EXPECT_EQ(result.ErrorMessage(), c.Expected) << c.Name;
        } else if (std::string(c.Name) == "palette") {
            EXPECT_TRUE(result.Ok()) << result.ErrorMessage();
        } else {
            EXPECT_FALSE(result.Ok()) << c.Name;
            EXPECT_EQ(result.ErrorMessage().rfind("JPEG ", 0), 0u) << result.ErrorMessage();
        }
    }
}

TEST(ImageDecode, CorruptJpegBodyIsAnErrorNotAGuess)
{
    auto file = MakeJpeg(TestPattern(64, 64), 80);
    // Overwrite the middle of the entropy-coded data with a marker that cannot appear there.
    const std::size_t mid = file.size() * 2 / 3;
    // FF D9 is the JPEG end-of-image marker. Inside entropy-coded data a literal FF byte is
    // followed by 00, so the decoder meets an early end and must report it rather than output a
    // partial picture.
    file[mid] = 0xFF;
    file[mid + 1] = 0xD9;
    const DecodeResult result = DecodeJpeg(file);
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.ErrorMessage().empty());
}

namespace
{

// A BMP with a 40-byte header around hand-written pixel data.
std::vector<std::uint8_t> RawBmp(int width, int height, int bits, std::uint32_t compression,
    const std::vector<Color32>& palette, const std::vector<std::uint8_t>& pixels)
{
    std::vector<std::uint8_t> out;
    // put32 appends a value little-endian, lowest byte first, as every BMP field is stored.
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry. Four colours give 14 + 40 + 16 = 70.
    const auto offset = static_cast<std::uint32_t>(14 + 40 + palette.size() * 4);
    out.insert(out.end(), {'B', 'M'});
    put32(offset + static_cast<std::uint32_t>(pixels.size()));
    put32(0);
    put32(offset);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    // Colour planes (1) and bit count, each a two-byte field.
    out.insert(out.end(), {1, 0, static_cast<std::uint8_t>(bits), 0});
    put32(compression);
    // The image size and both resolution fields are left zero. The colour count that follows is
    // the palette size, and the important-colour count is 0.
    for (int i = 0; i < 3; ++i)
        put32(0);
    put32(static_cast<std::uint32_t>(palette.size()));
    put32(0);
    for (Color32 c : palette)
        put32(c & 0x00FFFFFFu);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace

TEST(ImageDecode, RunLengthCodesRunsLiteralsMovesAndEndsOfLine)
{
    const Color32 black = MakeColor32(0, 0, 0);
    const Color32 red = MakeColor32(255, 0, 0);
    const Color32 green = MakeColor32(0, 255, 0);
    const Color32 blue = MakeColor32(0, 0, 255);
    const std::vector<Color32> palette {black, red, green, blue};
    // Bottom row: literal 1 2 3 (padded to an even count), a run of one 1, end of line; then
    // a move two right and one up past the middle row, a run of two 3s, end of picture.
    const auto rle8 = RawBmp(4, 3, 8, 1, palette, {0, 3, 1, 2, 3, 0, 1, 1, 0, 0, 0, 2, 2, 1, 2, 3, 0, 1});
    const DecodeResult eight = DecodeBmp(rle8);
    ASSERT_TRUE(eight.Ok()) << eight.ErrorMessage();
    // Bitmap row 0 is the top, so the bottom row written first in the file becomes expected[2].
    const Color32 expected[3][4]
        = {{black, black, blue, blue}, {black, black, black, black}, {red, green, blue, red}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(eight.Value().Pixel(x, y), expected[y][x]) << x << "," << y;

    // Four-bit codes: a run alternates the two indices of its byte; a literal of three.
    const auto rle4 = RawBmp(7, 1, 4, 2, palette, {4, 0x12, 0, 3, 0x31, 0x20, 0, 1});
    const DecodeResult four = DecodeBmp(rle4);
    ASSERT_TRUE(four.Ok()) << four.ErrorMessage();
    const Color32 row[] = {red, green, red, green, blue, red, green};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(four.Value().Pixel(x, 0), row[x]) << x;

    // Codes that run past the picture are cut off, not written outside it.
    const auto wide = RawBmp(2, 1, 8, 1, palette, {200, 1, 0, 2, 9, 9, 5, 3, 0, 1});
    const DecodeResult cut = DecodeBmp(wide);
    ASSERT_TRUE(cut.Ok()) << cut.ErrorMessage();
    EXPECT_EQ(cut.Value().Pixel(1, 0), red);
}
