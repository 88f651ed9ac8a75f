// Surface fills, clipping, colour-keyed and opaque blits, stretching and alpha mixing.
#include "platform/video/Surface.h"

#include <gtest/gtest.h>

using namespace korvella::platform;

namespace
{

constexpr std::uint16_t kRed = ToRgb565(255, 0, 0);
constexpr std::uint16_t kBlue = ToRgb565(0, 0, 255);
constexpr std::uint16_t kKey = ToRgb565(255, 0, 255);
constexpr std::uint16_t kWhite = 0xFFFF;

// A source whose pixel value encodes its position, so a wrong offset is visible.
Surface Numbered(int w, int h)
{
    // The + 1 keeps every value nonzero, so no source pixel can be mistaken for the black that
    // untouched destination pixels show.
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y, static_cast<std::uint16_t>(1 + y * 100 + x));
    return s;
}

} // namespace

TEST(Surface, StartsBlackAndReportsItsGeometry)
{
    Surface s(800, 604);
    EXPECT_EQ(s.Width(), 800);
    EXPECT_EQ(s.Height(), 604);
    // Rows may be padded, so the pitch is only bounded below by the width.
    EXPECT_GE(s.Pitch(), 800);
    EXPECT_EQ(s.ClientRect(), (Rect {0, 0, 800, 604}));
    EXPECT_EQ(s.Pixel(799, 603), 0);
    // A negative size gives an empty surface of width 0 rather than failing.
    Surface empty(-3, 10);
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Width(), 0);
}

TEST(Surface, PixelAccessOutsideIsHarmless)
{
    Surface s(4, 4);
    // Writes outside the surface are ignored and reads outside return 0; of these three writes
    // only (3, 3) is inside.
    s.SetPixel(-1, 0, kRed);
    s.SetPixel(4, 3, kRed);
    s.SetPixel(3, 3, kRed);
    EXPECT_EQ(s.Pixel(-1, 0), 0);
    EXPECT_EQ(s.Pixel(0, 4), 0);
    EXPECT_EQ(s.Pixel(3, 3), kRed);
    EXPECT_EQ(s.Row(3)[3], kRed);
}

TEST(Surface, FillRectAndFrameRectAreClipped)
{
    Surface s(6, 5);
    // FillRect is clipped to {0, 0, 2, 2}; FrameRect's right and bottom are exclusive, so its
    // border runs along columns 2 and 5 and rows 1 and 4.
    s.FillRect({-2, -2, 2, 2}, kRed);
    s.FrameRect({2, 1, 6, 5}, kBlue);
    const char* expected[] = {
        "RR....",
        "RRBBBB",
        "..B..B",
        "..B..B",
        "..BBBB",
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const char c = expected[y][x];
            const std::uint16_t want = c == 'R' ? kRed : c == 'B' ? kBlue : 0;
            EXPECT_EQ(s.Pixel(x, y), want) << x << "," << y;
        }
}

TEST(Surface, OpaqueDrawCopiesTheSourceRectangle)
{
    const Surface src = Numbered(5, 4);
    Surface dst(10, 10);
    // Source rectangle {1, 1, 4, 3} is 3 x 2 pixels placed at (3, 2), so destination (x, y) takes
    // source (x - 2, y - 1); (3, 2), for instance, gets source (1, 1), value 102.
    dst.Draw(3, 2, src, Rect {1, 1, 4, 3}, false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 6 && y >= 2 && y < 4;
            const std::uint16_t want = inside ? static_cast<std::uint16_t>(1 + (y - 1) * 100 + (x - 2)) : 0;
            EXPECT_EQ(dst.Pixel(x, y), want) << x << "," << y;
        }
}

TEST(Surface, DrawClipsOnEveryEdgeOfBothSurfaces)
{
    struct Case {
        int X, Y;
        Rect Src;
        int DstX, DstY; // where source pixel (Src.Left + i, Src.Top + j) is expected after clipping
    };
    // In the third case the oversize rectangle keeps its offset: (1, 1) stands for source (-3,
    // -2), so source (0, 0) appears at (4, 3); in the fourth only source (4, 3) exists, landing at
    // (0, 0).
    const Case cases[] = {
        {-2, -1, {0, 0, 5, 4}, -2, -1}, // off the top-left of the destination
        {3, 2, {0, 0, 5, 4}, 3, 2}, // off the bottom-right
        {1, 1, {-3, -2, 3, 3}, 1, 1}, // source rectangle larger than the source
        {0, 0, {4, 3, 9, 9}, 0, 0},
    };
    const Surface src = Numbered(5, 4);
    for (const Case& c : cases) {
        Surface dst(6, 5);
        dst.Draw(c.X, c.Y, src, c.Src, false);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const int sx = c.Src.Left + (x - c.DstX);
                const int sy = c.Src.Top + (y - c.DstY);
                // A destination pixel holds source data only where the back-mapped position lies
                // in both the source surface and the source rectangle; everywhere else it stays 0.
                const bool valid = Rect {0, 0, 5, 4}.Contains(sx, sy) && c.Src.Contains(sx, sy);
                EXPECT_EQ(dst.Pixel(x, y), valid ? src.Pixel(sx, sy) : 0) << x << "," << y << " case " << c.X;
            }
    }
}

TEST(Surface, ColourKeySkipsKeyPixelsOnlyWhenAskedFor)
{
    Surface src(3, 1);
    src.SetPixel(0, 0, kRed);
    src.SetPixel(1, 0, kKey);
    src.SetPixel(2, 0, kBlue);
    src.SetColorKey(kKey);
    Surface dst(3, 1);
    dst.Fill(kWhite);
    dst.Draw(0, 0, src, true);
    EXPECT_EQ(dst.Pixel(0, 0), kRed);
    EXPECT_EQ(dst.Pixel(1, 0), kWhite);
    EXPECT_EQ(dst.Pixel(2, 0), kBlue);
    // With transparency off, the key colour is copied like any other.
    dst.Draw(0, 0, src, false);
    EXPECT_EQ(dst.Pixel(1, 0), kKey);
    // Without a key, transparent drawing copies everything.
    src.ClearColorKey();
    dst.Fill(kWhite);
    dst.Draw(0, 0, src, true);
    EXPECT_EQ(dst.Pixel(1, 0), kKey);
}

TEST(Surface, CopyRectRestoresTheSameAreaAndOverlappingSelfCopiesAreSafe)
{
    const Surface background = Numbered(8, 8);
    Surface screen(8, 8);
    screen.Fill(kRed);
    // CopyRect takes the same rectangle from the other surface, x 2 to 4 and y 3 to 6 here; (5, 6)
    // is past the exclusive right edge.
    screen.CopyRect({2, 3, 5, 7}, background);
    EXPECT_EQ(screen.Pixel(2, 3), background.Pixel(2, 3));
    EXPECT_EQ(screen.Pixel(4, 6), background.Pixel(4, 6));
    EXPECT_EQ(screen.Pixel(5, 6), kRed);

    Surface s = Numbered(8, 8);
    // Drawing a surface onto itself shifted by (1, 1) must read each source pixel before it is
    // overwritten; a plain top-down copy would repeat the first row and column, which the
    // comparison with the untouched copy would catch.
    s.Draw(1, 1, s, Rect {0, 0, 6, 6}, false);
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x)
            EXPECT_EQ(s.Pixel(x, y), background.Pixel(x - 1, y - 1)) << x << "," << y;
}

TEST(Surface, StretchDrawPicksNearestPixelsAndKeepsTheKey)
{
    Surface src(2, 2);
    src.SetPixel(0, 0, kRed);
    src.SetPixel(1, 0, kBlue);
    src.SetPixel(0, 1, kKey);
    src.SetPixel(1, 1, kWhite);
    src.SetColorKey(kKey);
    Surface dst(4, 4);
    // Doubling 2 x 2 to 4 x 4 gives each source pixel a 2 x 2 block; the key pixel's block at x 0
    // to 1, y 2 to 3 is left as it was.
    dst.StretchDraw({0, 0, 4, 4}, src, src.ClientRect(), true);
    EXPECT_EQ(dst.Pixel(0, 0), kRed);
    EXPECT_EQ(dst.Pixel(1, 1), kRed);
    EXPECT_EQ(dst.Pixel(2, 0), kBlue);
    EXPECT_EQ(dst.Pixel(3, 1), kBlue);
    EXPECT_EQ(dst.Pixel(0, 2), 0); // key pixel skipped
    EXPECT_EQ(dst.Pixel(3, 3), kWhite);
    // A one-pixel picture stretched over an area fills it.
    Surface dot(1, 1);
    dot.SetPixel(0, 0, kBlue);
    // {1, 1, 3, 4} covers x 1 and 2, y 1 to 3, so (3, 3) keeps the white from the first stretch.
    dst.StretchDraw({1, 1, 3, 4}, dot, dot.ClientRect(), false);
    EXPECT_EQ(dst.Pixel(1, 1), kBlue);
    EXPECT_EQ(dst.Pixel(2, 3), kBlue);
    EXPECT_EQ(dst.Pixel(3, 3), kWhite);
}

TEST(Surface, DrawAlphaMixesByOpacity)
{
    Surface src(2, 1);
    src.SetPixel(0, 0, kWhite);
    src.SetPixel(1, 0, kKey);
    src.SetColorKey(kKey);
    struct Case {
        int Alpha;
        std::uint16_t Expected;
    };
    // White over black: each channel 255 * alpha / 255, then truncated to 5/6/5 bits.
    const Case cases[]
        = {{0, 0}, {127, ToRgb565(127, 127, 127)}, {128, ToRgb565(128, 128, 128)}, {255, kWhite}};
    for (const Case& c : cases) {
        Surface dst(2, 1);
        dst.DrawAlpha({0, 0, 2, 1}, src, src.ClientRect(), true, c.Alpha);
        EXPECT_EQ(dst.Pixel(0, 0), c.Expected) << c.Alpha;
        EXPECT_EQ(dst.Pixel(1, 0), 0) << "key pixel stays untouched at alpha " << c.Alpha;
    }
}

TEST(Surface, OnePixelPicturesStretchAsFillsOrNothing)
{
    Surface dot(1, 1);
    dot.SetPixel(0, 0, 0);
    dot.SetColorKey(0); // an invisible scene background: black, black transparent
    Surface screen(8, 6);
    screen.Fill(kRed);
    // A keyed one-pixel picture whose only pixel is the key draws nothing, whether stretched or
    // alpha-mixed.
    screen.StretchDraw({0, 0, 8, 6}, dot, dot.ClientRect(), true);
    screen.DrawAlpha({0, 0, 8, 6}, dot, dot.ClientRect(), true, 100);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(screen.Pixel(x, y), kRed);
    // Drawn opaque it is a black fill, clipped to the screen.
    screen.StretchDraw({-2, 3, 5, 9}, dot, dot.ClientRect(), false);
    // The opaque target {-2, 3, 5, 9} clips to x 0 to 4 and y 3 to 5, so (5, 5) and (4, 2) stay
    // red.
    EXPECT_EQ(screen.Pixel(0, 3), 0);
    EXPECT_EQ(screen.Pixel(4, 5), 0);
    EXPECT_EQ(screen.Pixel(5, 5), kRed);
    EXPECT_EQ(screen.Pixel(4, 2), kRed);
    // Half transparent it mixes like any other picture.
    dot.ClearColorKey();
    screen.DrawAlpha({6, 0, 8, 2}, dot, dot.ClientRect(), true, 128);
    // Black at alpha 128 over red keeps 255 * (255 - 128) / 255 = 127 of the red.
    EXPECT_EQ(screen.Pixel(7, 1), ToRgb565(127, 0, 0));
}
