// The perspective warp: corner mapping, exact copies, clean edges and the card drawing sequence.
#include "platform/video/ProjectiveTransformation.h"

#include "platform/video/Bitmap32.h"
#include "platform/video/Surface.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace korvella::platform;

namespace
{

// Builds a transformation whose corners 0, 1, 2 and 3 receive the source rectangle's top-left,
// top-right, bottom-right and bottom-left, the order the corner test below checks.
ProjectiveTransformation Mapping(const Rect& source, std::array<PointF, 4> corners)
{
    ProjectiveTransformation t;
    t.SetSourceRect(source);
    for (int i = 0; i < 4; ++i)
        t.SetCorner(i, corners[static_cast<std::size_t>(i)].X, corners[static_cast<std::size_t>(i)].Y);
    return t;
}

// Each pixel's colour varies with its position, so a sample taken from the wrong place shows up as
// a different value.
Bitmap32 Numbered(int w, int h)
{
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, MakeColor32(x * 7, y * 11, (x * y) & 0xFF));
    return b;
}

} // namespace

TEST(ProjectiveTransformation, MapsSourceCornersOntoTheFourCornersAndBack)
{
    const auto t = Mapping({0, 0, 65, 91}, {PointF {10, 5}, {80, 12}, {95, 88}, {2, 70}});
    ASSERT_TRUE(t.Valid());
    // Each case pairs a source corner with its destination corner; Map must reach it and Unmap
    // must come back from it, both within 1e-9.
    const struct {
        double Sx, Sy, Dx, Dy;
    } cases[] = {{0, 0, 10, 5}, {65, 0, 80, 12}, {65, 91, 95, 88}, {0, 91, 2, 70}};
    for (const auto& c : cases) {
        const PointF p = t.Map(c.Sx, c.Sy);
        EXPECT_NEAR(p.X, c.Dx, 1e-9);
        EXPECT_NEAR(p.Y, c.Dy, 1e-9);
        const PointF back = t.Unmap(c.Dx, c.Dy);
        EXPECT_NEAR(back.X, c.Sx, 1e-9);
        EXPECT_NEAR(back.Y, c.Sy, 1e-9);
    }
    // The bounds are the extremes of the four corners: smallest x 2 (corner 3), smallest y 5
    // (corner 0), largest x 95 and largest y 88 (corner 2).
    EXPECT_EQ(t.DestinationBounds(), (Rect {2, 5, 95, 88}));
}

TEST(ProjectiveTransformation, DegenerateMappingsAreInvalidAndDrawNothing)
{
    const std::array<PointF, 4> collapsed {PointF {5, 5}, {5, 5}, {5, 5}, {5, 5}};
    const std::array<PointF, 4> line {PointF {0, 0}, {10, 0}, {20, 0}, {30, 0}};
    const std::array<PointF, 4> square {PointF {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Bitmap32 src = Numbered(4, 4);
    // Three degenerate inputs: all corners on one point, all corners on one line, and a source
    // rectangle of zero width; each must report invalid and leave every destination pixel at its
    // fill.
    for (const auto& [rect, corners] :
        {std::pair {Rect {0, 0, 4, 4}, collapsed}, {Rect {0, 0, 4, 4}, line}, {Rect {0, 0, 0, 4}, square}}) {
        const auto t = Mapping(rect, corners);
        EXPECT_FALSE(t.Valid());
        Bitmap32 dst(12, 12);
        dst.Clear(0xFF010203u);
        t.Transform(dst, src);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(dst.Pixel(x, y), 0xFF010203u);
    }
    auto t = Mapping({0, 0, 4, 4}, square);
    t.SetCorner(2, std::nan(""), 3);
    EXPECT_FALSE(t.Valid());
}

TEST(ProjectiveTransformation, IdentityAndShiftCopyPixelsExactlyWithEitherFilter)
{
    const Bitmap32 source = Numbered(9, 7);
    for (StretchFilter filter : {StretchFilter::Nearest, StretchFilter::Linear}) {
        Bitmap32 src = source;
        src.SetStretchFilter(filter);
        // A 9 x 7 source mapped onto a 9 x 7 square offset by (3, 2) is a pure shift, so pixel
        // centres land on source centres and even linear filtering must give back the exact
        // pixels; everything outside stays the blue fill.
        const auto t = Mapping({0, 0, 9, 7}, {PointF {3, 2}, {12, 2}, {12, 9}, {3, 9}});
        Bitmap32 dst(16, 12);
        dst.Clear(0xFF0000FFu);
        t.Transform(dst, src);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= 3 && x < 12 && y >= 2 && y < 9;
                ASSERT_EQ(dst.Pixel(x, y), inside ? source.Pixel(x - 3, y - 2) : 0xFF0000FFu)
                    << x << "," << y << " filter " << static_cast<int>(filter);
            }
    }
}

TEST(ProjectiveTransformation, ASubRectangleSourceUsesOnlyThosePixels)
{
    Bitmap32 src(4, 2);
    src.Clear(0xFFFF0000u);
    src.FillRect({2, 0, 4, 2}, 0xFF00FF00u);
    src.SetStretchFilter(StretchFilter::Linear);
    // Only the green half, doubled: linear sampling must not bleed red in from outside it.
    const auto t = Mapping({2, 0, 4, 2}, {PointF {0, 0}, {4, 0}, {4, 4}, {0, 4}});
    Bitmap32 dst(4, 4);
    // The 2 x 2 area fills 4 x 4 pixels, so each source pixel covers 2 x 2 destination pixels, and
    // samples near x = 0 sit between green column 2 and red column 1.
    t.Transform(dst, src);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.Pixel(x, y), 0xFF00FF00u) << x << "," << y;
}

TEST(ProjectiveTransformation, PerspectiveWarpCoversTheQuadAndNothingElse)
{
    Bitmap32 src(65, 91);
    src.Clear(0xFFFFFFFFu);
    src.SetStretchFilter(StretchFilter::Linear);
    // A card lying on a table seen at an angle: the far edge is shorter.
    const auto t = Mapping({0, 0, 65, 91}, {PointF {20, 10}, {70, 10}, {85, 80}, {5, 80}});
    Bitmap32 dst(90, 90);
    dst.Clear(kOpaqueBlack);
    t.Transform(dst, src);
    // Pixel centres well inside are white; well outside stay black; a uniform source gives no
    // grey fringe, since samples never leave the source rectangle.
    EXPECT_EQ(dst.Pixel(45, 45), 0xFFFFFFFFu);
    // (21, 11) is just inside the top-left corner (20, 10); (10, 15) lies left of the left edge,
    // which runs from x 20 at y 10 to x 5 at y 80; (84, 85) lies below the bottom edge at y 80.
    EXPECT_EQ(dst.Pixel(21, 11), 0xFFFFFFFFu);
    EXPECT_EQ(dst.Pixel(10, 15), kOpaqueBlack);
    EXPECT_EQ(dst.Pixel(84, 85), kOpaqueBlack);
    // The white count is compared with the trapezoid's area, allowing 90 pixels for centres that
    // fall near the slanted edges.
    int white = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) {
            const Color32 p = dst.Pixel(x, y);
            ASSERT_TRUE(p == 0xFFFFFFFFu || p == kOpaqueBlack) << x << "," << y;
            white += p == 0xFFFFFFFFu;
            // Every white pixel's centre lies inside the trapezoid.
            if (p == 0xFFFFFFFFu) {
                // A pixel counts as covered only when its centre maps back into the half-open
                // source rectangle [0, 65) x [0, 91).
                const PointF s = t.Unmap(x + 0.5, y + 0.5);
                ASSERT_TRUE(s.X >= 0 && s.X < 65 && s.Y >= 0 && s.Y < 91);
            }
        }
    // Trapezoid area: (50 + 80) / 2 * 70 = 4550 pixels.
    EXPECT_NEAR(white, 4550, 90);
}

TEST(ProjectiveTransformation, BlendModeSourceIsBlendedWithItsMasterAlpha)
{
    Bitmap32 src(2, 2);
    src.Clear(0xFFFFFFFFu);
    src.SetDrawMode(DrawMode::Blend);
    src.SetMasterAlpha(51);
    const auto t = Mapping({0, 0, 2, 2}, {PointF {0, 0}, {2, 0}, {2, 2}, {0, 2}});
    Bitmap32 dst(2, 2);
    t.Transform(dst, src);
    // Master alpha 51 of 255 applied to white gives 255 * 51 / 255 = 51, that is 0x33, in each
    // colour channel, with the result opaque.
    EXPECT_EQ(dst.Pixel(1, 1), 0xFF333333u);
}

TEST(ProjectiveTransformation, CardDrawingSequenceGivesCleanEdgesOnTheScreen)
{
    // The card tables' sequence: warp the card, warp its mask, take alpha from the mask,
    // read the screen area back, blend, write back.
    Bitmap32 card(65, 91);
    card.Clear(MakeColor32(255, 0, 0));
    card.SetStretchFilter(StretchFilter::Linear);
    Bitmap32 mask(65, 91);
    mask.Clear(kOpaqueBlack);
    mask.FillRect({0, 0, 64, 90}, 0xFFFFFFFFu); // the shape mask: a one-pixel black rim
    mask.SetStretchFilter(StretchFilter::Linear);
    const auto t = Mapping({0, 0, 65, 91}, {PointF {10.2, 5.6}, {72.4, 8.1}, {80.3, 85.7}, {4.9, 80.2}});
    Bitmap32 warpedCard(90, 90);
    Bitmap32 warpedMask(90, 90);
    t.Transform(warpedCard, card);
    t.Transform(warpedMask, mask);
    // The warped mask's intensity becomes the warped card's alpha, so the rim and everything
    // outside the quad, black in the mask, come out transparent, while the linear filter's partial
    // values give a soft edge.
    warpedCard.AlphaFromIntensity(warpedMask);
    warpedCard.SetDrawMode(DrawMode::Blend);

    Surface screen(200, 150);
    screen.Fill(ToRgb565(0, 128, 0));
    Bitmap32 area;
    // Blending happens in a 32-bit copy of the 90 x 90 screen area at (50, 40), which is then
    // written back; card coordinates are relative to that area.
    area.ReadFrom(screen, Bounds(50, 40, 90, 90));
    warpedCard.DrawTo(area, 0, 0);
    area.WriteTo(screen, 50, 40);

    const std::uint16_t felt = ToRgb565(0, 128, 0);
    const std::uint16_t red = ToRgb565(255, 0, 0);
    EXPECT_EQ(screen.Pixel(50 + 40, 40 + 45), red);
    // Area pixel (2, 2) lies above and left of the card's first corner (10.2, 5.6), and (49, 39)
    // lies outside the area, so both keep the felt colour.
    EXPECT_EQ(screen.Pixel(50 + 2, 40 + 2), felt);
    EXPECT_EQ(screen.Pixel(49, 39), felt);
    // Area pixel (89, 89) lies beyond the card's largest x 80.3 and largest y 85.7.
    EXPECT_EQ(screen.Pixel(50 + 89, 40 + 89), felt);
    // Along a scan line the edge goes felt -> (mixed) -> red without any foreign colour:
    // red never falls and green never rises from left to right.
    const Color32 first = FromRgb565(screen.Pixel(50, 40 + 45));
    // At area row 45 the card's left edge is near x 7.4, so the first pixel is felt and sets the
    // starting levels for the checks along the line.
    int lastRed = RedOf(first);
    int lastGreen = GreenOf(first);
    for (int x = 50; x < 50 + 40; ++x) {
        const Color32 c = FromRgb565(screen.Pixel(x, 40 + 45));
        EXPECT_GE(RedOf(c), lastRed) << x;
        EXPECT_LE(GreenOf(c), lastGreen) << x;
        EXPECT_EQ(BlueOf(c), 0) << x;
        lastRed = RedOf(c);
        lastGreen = GreenOf(c);
    }
}

TEST(ProjectiveTransformation, AgreesWithTheExactMappingForStrongPerspectiveTurnsAndMirrors)
{
    const Bitmap32 src = Numbered(65, 91);
    // Five quads push the warp to extremes: a far edge almost a point, a rotation, a left-right
    // mirror with corner 0 right of corner 1, a sliver a few pixels high, and a 2 x 3 quad.
    const std::array<PointF, 4> quads[] = {
        {PointF {40, 2}, {50, 2}, {118, 118}, {1, 118}}, // far edge almost a point
        {PointF {30.3, 1.2}, {110.8, 40.5}, {70.1, 117.9}, {2.5, 60.6}}, // turned
        {PointF {100, 10}, {10, 10}, {10, 110}, {100, 110}}, // mirrored left to right
        {PointF {5, 5}, {115, 15}, {115, 20}, {5, 8}}, // thin sliver
        {PointF {60, 60}, {62, 60}, {62, 63}, {60, 63}}, // tiny
    };
    for (const auto& quad : quads) {
        const auto t = Mapping({0, 0, 65, 91}, quad);
        ASSERT_TRUE(t.Valid());
        Bitmap32 dst(120, 120);
        dst.Clear(0);
        t.Transform(dst, src);
        int mismatches = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                // The reference comes straight from Unmap: the source pixel that contains the
                // unmapped centre, or 0 outside, which matches the cleared destination.
                const PointF s = t.Unmap(x + 0.5, y + 0.5);
                const bool inside = s.X >= 0 && s.X < 65 && s.Y >= 0 && s.Y < 91;
                const Color32 want = inside ? src.Pixel(static_cast<int>(s.X), static_cast<int>(s.Y)) : 0u;
                // Within 1/32 pixel of a source pixel's edge either neighbour is right.
                const double fx = s.X - std::floor(s.X);
                const double fy = s.Y - std::floor(s.Y);
                // Centres within 1/32 pixel of a source pixel boundary are not counted, since
                // rounding may place them in either neighbour.
                const bool knifeEdge = fx < 1.0 / 32 || fx > 31.0 / 32 || fy < 1.0 / 32 || fy > 31.0 / 32;
                // Every mismatch is counted but only the first three per quad are reported,
                // keeping the failure output short.
                if (dst.Pixel(x, y) != want && !knifeEdge && ++mismatches <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " source " << s.X << "," << s.Y << " got "
                                  << std::hex << dst.Pixel(x, y) << " want " << want << std::dec;
            }
        EXPECT_EQ(mismatches, 0) << "quad starting at " << quad[0].X << "," << quad[0].Y;
    }
}
