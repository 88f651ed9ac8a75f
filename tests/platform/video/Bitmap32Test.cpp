// 32-bit bitmaps: blending arithmetic with master alpha, surface exchange, masks and stretching.
#include "platform/video/Bitmap32.h"

#include "platform/video/Surface.h"

#include <gtest/gtest.h>

using namespace korvella::platform;

namespace
{

// The blend written out the slow way, to check the fast lane arithmetic against.
Color32 ReferenceBlend(Color32 src, Color32 dst, int master)
{
    // Master alpha scales the source alpha with rounding, for example a = 128, m = 200 gives
    // (25600 + 127) / 255 = 100.
    const int ai = (AlphaOf(src) * master + 127) / 255;
    // When the effective alpha is zero the destination is left bit for bit, alpha included.
    if (ai == 0)
        return dst;
    // Each colour channel is a rounded weighted mean. With ai = 100, s = 255 and d = 0 it gives
    // (25500 + 127) / 255 = 100.
    const auto mixInt = [&](int s, int d) { return (s * ai + d * (255 - ai) + 127) / 255; };
    // The result alpha is source-over: ai plus the destination alpha times what the source leaves.
    // With ai = 100 and destination alpha 255 that is 100 + (39525 + 127) / 255 = 100 + 155 = 255.
    return MakeColor32(mixInt(RedOf(src), RedOf(dst)), mixInt(GreenOf(src), GreenOf(dst)),
        mixInt(BlueOf(src), BlueOf(dst)), ai + (AlphaOf(dst) * (255 - ai) + 127) / 255);
}

} // namespace

TEST(Bitmap32, NewBitmapsAreOpaqueBlackAndClearTakesAColour)
{
    Bitmap32 b(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), kOpaqueBlack);
    b.Clear(0x12345678u);
    EXPECT_EQ(b.Pixel(0, 0), 0x12345678u);
    EXPECT_EQ(b.Pixel(3, 0), 0u); // outside
    // A zero width makes the bitmap empty whatever the height.
    b.SetSize(0, 5);
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap32, BlendMatchesTheReferenceArithmeticForManyInputs)
{
    // The inputs cover full, half, near-zero and zero source alpha and masters at both ends and
    // around the midpoint, where rounding differs. That is 6 × 5 × 6 = 180 single-pixel draws,
    // each checked against ReferenceBlend.
    const Color32 sources[] = {0xFFFF0000u, 0x80FFFFFFu, 0x01102030u, 0x00FFFFFFu, 0xC0123456u, 0x7F808080u};
    const Color32 targets[] = {0xFF000000u, 0xFFFFFFFFu, 0x00000000u, 0x80FF8000u, 0xFF3C5A78u};
    const int masters[] = {0, 1, 127, 128, 200, 255};
    for (Color32 s : sources)
        for (Color32 d : targets)
            for (int m : masters) {
                Bitmap32 src(1, 1);
                src.Clear(s);
                src.SetDrawMode(DrawMode::Blend);
                src.SetMasterAlpha(m);
                Bitmap32 dst(1, 1);
                dst.Clear(d);
                src.DrawTo(dst, 0, 0);
                EXPECT_EQ(dst.Pixel(0, 0), ReferenceBlend(s, d, m))
                    << std::hex << "src " << s << " dst " << d << std::dec << " master " << m;
            }
}

TEST(Bitmap32, OpaqueModeCopiesAlphaAndAllAndBlendSkipsInvisiblePixels)
{
    Bitmap32 src(2, 1);
    src.SetPixel(0, 0, 0x00FF0000u);
    src.SetPixel(1, 0, 0xFF00FF00u);
    Bitmap32 dst(2, 1);
    dst.Clear(0xFF0000FFu);
    // Before SetDrawMode is called, DrawTo copies whole pixels, so the fully transparent red
    // replaces the opaque blue along with its zero alpha.
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), 0x00FF0000u);
    dst.Clear(0xFF0000FFu);
    src.SetDrawMode(DrawMode::Blend);
    // In Blend mode the zero-alpha pixel leaves blue untouched. The opaque green replaces its
    // pixel outright, because ai = 255 gives (s * 255 + 127) / 255 = s.
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(dst.Pixel(1, 0), 0xFF00FF00u);
}

TEST(Bitmap32, ReadBackAndWriteBackLeaveTheSurfaceUnchanged)
{
    Surface screen(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            screen.SetPixel(x, y, static_cast<std::uint16_t>(x * 3271 + y * 977));
    const Surface before = screen;
    Bitmap32 area;
    // The rect reads as left, top, right, bottom with exclusive right and bottom ends, so the
    // width is 14 - 4 = 10.
    area.ReadFrom(screen, {4, 2, 14, 9});
    ASSERT_EQ(area.Width(), 10);
    EXPECT_EQ(area.Pixel(0, 0), FromRgb565(screen.Pixel(4, 2)));
    // The round trip must be exact: each 5-6-5 value expanded to 32 bits must pack back to the
    // value it came from.
    area.WriteTo(screen, 4, 2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(screen.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
    // An area reaching past the surface reads black there and writes back only what fits.
    Bitmap32 edge;
    // Area pixel (9, 9) is surface (24, 14), which lies outside the 20 × 10 surface, so it reads
    // as opaque black. Only columns 15–19 and rows 5–9 are real.
    edge.ReadFrom(screen, {15, 5, 25, 15});
    EXPECT_EQ(edge.Pixel(9, 9), kOpaqueBlack);
    edge.Clear(0xFFFFFFFFu);
    // Writing back clips to the surface: (19, 9) turns white (0xFFFF), and column 14, left of the
    // area, keeps its old value.
    edge.WriteTo(screen, 15, 5);
    EXPECT_EQ(screen.Pixel(19, 9), 0xFFFF);
    EXPECT_EQ(screen.Pixel(14, 9), before.Pixel(14, 9));
}

TEST(Bitmap32, BlendOntoASurfaceEqualsBlendingTheReadBackArea)
{
    Surface direct(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            direct.SetPixel(x, y, static_cast<std::uint16_t>(0x1234 + x * 0x0841 + y * 0x2000));
    Surface viaBitmap = direct;
    Bitmap32 sprite(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            sprite.SetPixel(x, y, MakeColor32(200, 40 * x, 50 * y, 51 * x + 20));
    sprite.SetDrawMode(DrawMode::Blend);
    sprite.SetMasterAlpha(150);
    // Blending straight onto the 16-bit surface at (2, 1) must give the same pixels as reading the
    // 5 × 5 area {2, 1, 7, 6}, blending in 32 bits and writing it back.
    sprite.DrawTo(direct, 2, 1);
    // The way the fonts and cards do it: read back, blend in memory, write back.
    Bitmap32 work;
    work.ReadFrom(viaBitmap, {2, 1, 7, 6});
    sprite.DrawTo(work, 0, 0);
    work.WriteTo(viaBitmap, 2, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(direct.Pixel(x, y), viaBitmap.Pixel(x, y)) << x << "," << y;
}

TEST(Bitmap32, AlphaFromIntensityTakesTheMaskBrightness)
{
    Bitmap32 picture(3, 2);
    picture.Clear(0xFF112233u);
    Bitmap32 mask(2, 2); // narrower than the picture: column 2 keeps its alpha
    mask.SetPixel(0, 0, 0xFFFFFFFFu);
    mask.SetPixel(1, 0, 0xFF000000u);
    mask.SetPixel(0, 1, 0xFF808080u);
    // Pure green comes out as alpha 0xAD rather than 0xFF, so brightness does not weight the three
    // channels equally.
    mask.SetPixel(1, 1, MakeColor32(0, 255, 0));
    picture.AlphaFromIntensity(mask);
    // Colour channels keep their values and only alpha takes the mask brightness: white gives FF,
    // black 00 and grey 80 gives 80.
    EXPECT_EQ(picture.Pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(picture.Pixel(1, 0), 0x00112233u);
    EXPECT_EQ(picture.Pixel(0, 1), 0x80112233u);
    EXPECT_EQ(picture.Pixel(1, 1), 0xAD112233u);
    EXPECT_EQ(picture.Pixel(2, 1), 0xFF112233u);
}

TEST(Bitmap32, CopyFromClipsAndCopiesBetweenBitmaps)
{
    Bitmap32 deck(6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            deck.SetPixel(x, y, static_cast<Color32>(0xFF000000u | (y << 8) | x));
    Bitmap32 card(3, 3);
    // Each deck pixel holds x in its low byte and y in the next, so 0xFF000205 is deck x = 5, y =
    // 2. The rect {3, 0, 6, 3} takes the right half.
    card.CopyFrom(0, 0, deck, {3, 0, 6, 3});
    EXPECT_EQ(card.Pixel(0, 0), 0xFF000003u);
    EXPECT_EQ(card.Pixel(2, 2), 0xFF000205u);
    // Placing the whole deck at (-1, 1) clips on both sides. Card (0, 1) takes deck (1, 0), card
    // (2, 2) takes deck (3, 1) = 0xFF000103, and deck rows below the card are dropped.
    card.CopyFrom(-1, 1, deck, deck.BoundsRect());
    EXPECT_EQ(card.Pixel(0, 1), 0xFF000001u);
    EXPECT_EQ(card.Pixel(2, 2), 0xFF000103u);
}

TEST(Bitmap32, StretchNearestRepeatsPixelsAndLinearInterpolatesBetweenCentres)
{
    Bitmap32 src(2, 1);
    src.SetPixel(0, 0, 0xFF000000u);
    src.SetPixel(1, 0, 0xFFFFFFFFu);
    Bitmap32 dst(4, 1);
    // With the default nearest filter, doubling the width makes each source pixel fill two
    // destination pixels.
    src.StretchTo(dst, dst.BoundsRect(), src.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(dst.Pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(dst.Pixel(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dst.Pixel(3, 0), 0xFFFFFFFFu);

    src.SetStretchFilter(StretchFilter::Linear);
    src.StretchTo(dst, dst.BoundsRect(), src.BoundsRect());
    // Destination centres 0.5, 1.5, 2.5, 3.5 sit at source 0.25, 0.75, 1.25, 1.75: the outer
    // ones clamp to the end pixels, the inner ones take a quarter and three quarters.
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF000000u);
    // Source position 0.75 is a quarter of the way from the black centre to the white one, so 0.25
    // × 255 = 63.75 and the result is 63. Position 1.25 gives 0.75 × 255 = 191.25, and the result
    // is 191.
    EXPECT_EQ(BlueOf(dst.Pixel(1, 0)), 63);
    EXPECT_EQ(BlueOf(dst.Pixel(2, 0)), 191);
    EXPECT_EQ(dst.Pixel(3, 0), 0xFFFFFFFFu);

    // Same size with the linear filter is an exact copy.
    Bitmap32 same(2, 1);
    src.StretchTo(same, same.BoundsRect(), src.BoundsRect());
    EXPECT_EQ(same.Pixel(0, 0), src.Pixel(0, 0));
    EXPECT_EQ(same.Pixel(1, 0), src.Pixel(1, 0));
}

TEST(Bitmap32, StretchOntoASurfaceBlendsWithMasterAlpha)
{
    Bitmap32 src(1, 1);
    src.Clear(0xFFFFFFFFu);
    src.SetDrawMode(DrawMode::Blend);
    src.SetMasterAlpha(128);
    Surface dst(3, 3);
    // The single pixel is stretched over columns 0–1 and all three rows. White at master 128 over
    // black gives ai = 128, and each channel is (255 * 128 + 127) / 255 = 128. Column 2 is not
    // touched.
    src.StretchTo(dst, {0, 0, 2, 3}, src.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), ToRgb565(128, 128, 128));
    EXPECT_EQ(dst.Pixel(1, 2), ToRgb565(128, 128, 128));
    EXPECT_EQ(dst.Pixel(2, 2), 0);
    src.SetMasterAlpha(-5); // clamped to 0: nothing drawn
    EXPECT_EQ(src.MasterAlpha(), 0);
    src.StretchTo(dst, {2, 0, 3, 3}, src.BoundsRect());
    EXPECT_EQ(dst.Pixel(2, 0), 0);
}

TEST(Bitmap32, SurfaceConversionsKeepPixels)
{
    Bitmap32 b(2, 2);
    b.SetPixel(0, 0, 0x80FF00FFu);
    b.SetPixel(1, 1, 0xFF00FF00u);
    // ToSurface drops alpha, so the half-opaque magenta 0x80FF00FF still packs to 0xF81F.
    const Surface s = b.ToSurface();
    EXPECT_EQ(s.Pixel(0, 0), 0xF81F);
    EXPECT_EQ(s.Pixel(1, 1), 0x07E0);
    // FromSurface always gives full alpha. Pixel (1, 0) was never set, so it stayed the opaque
    // black a new bitmap starts with.
    const Bitmap32 back = Bitmap32::FromSurface(s);
    EXPECT_EQ(back.Pixel(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(back.Pixel(1, 0), kOpaqueBlack);
}

TEST(Bitmap32, ReadingASurfaceExpandsEverySixteenBitValueLikeFromRgb565)
{
    Surface all(256, 256);
    // The 256 × 256 surface holds each 16-bit value exactly once, with the low byte as x and the
    // high byte as y.
    for (int v = 0; v <= 0xFFFF; ++v)
        all.SetPixel(v & 0xFF, v >> 8, static_cast<std::uint16_t>(v));
    const Bitmap32 b = Bitmap32::FromSurface(all);
    for (int v = 0; v <= 0xFFFF; ++v)
        ASSERT_EQ(b.Pixel(v & 0xFF, v >> 8), FromRgb565(static_cast<std::uint16_t>(v))) << v;
}

TEST(Bitmap32, RowBlendsAgreeWithThePixelArithmeticInEveryGroupKind)
{
    // Groups of four all invisible, all opaque and mixed, then a ragged tail.
    const Color32 row[] = {0x00FF0000u, 0x00123456u, 0x00000000u, 0x00FFFFFFu, 0xFF00FF00u, 0xFF102030u,
        0xFFFFFFFFu, 0xFF000000u, 0x80FF0000u, 0xFF00FF00u, 0x00FFFFFFu, 0x40404040u, 0xFF0000FFu,
        0x7F7F7F7Fu, 0x00FF00FFu};
    constexpr int kCount = static_cast<int>(std::size(row));
    // Masters 255, 128 and 0 cover full, halved and fully suppressed blending. With 0, every
    // destination pixel must come out unchanged.
    for (int master : {255, 128, 0}) {
        Bitmap32 src(kCount, 1);
        for (int x = 0; x < kCount; ++x)
            src.SetPixel(x, 0, row[x]);
        src.SetDrawMode(DrawMode::Blend);
        src.SetMasterAlpha(master);
        Bitmap32 dst(kCount, 1);
        for (int x = 0; x < kCount; ++x)
            dst.SetPixel(x, 0, MakeColor32(10 * x, 200 - 7 * x, 90, 255 - x));
        const Bitmap32 before = dst;
        src.DrawTo(dst, 0, 0);
        for (int x = 0; x < kCount; ++x)
            EXPECT_EQ(dst.Pixel(x, 0), ReferenceBlend(row[x], before.Pixel(x, 0), master))
                << x << " master " << master;
        // And written to a surface eight at a time plus a tail, every pixel packs as alone.
        Surface out(kCount, 1);
        dst.WriteTo(out, 0, 0);
        for (int x = 0; x < kCount; ++x)
            EXPECT_EQ(out.Pixel(x, 0), ToRgb565(dst.Pixel(x, 0))) << x;
    }
}
