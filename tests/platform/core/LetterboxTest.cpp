// Fitting the logical screen into windows of many sizes, and mapping window points back.
#include "platform/core/Letterbox.h"

#include <gtest/gtest.h>

namespace korvella::platform
{
namespace
{

// The logical screen is 800x604. Smooth scales by any fraction that fits; Sharp uses the largest
// whole factor that fits and falls back to shrinking below factor 1.
TEST(LetterboxTest, PictureKeepsTheAspectAndIsCentred)
{
    const struct {
        int windowWidth;
        int windowHeight;
        ScaleMode mode;
        // Read from the rows, the four values are left, top, right and bottom, with right and
        // bottom exclusive. For example, 245 + 1430 = 1675 in the 1920x1080 smooth row.
        Rect picture;
    } cases[] = {
        {800, 604, ScaleMode::Smooth, {0, 0, 800, 604}}, {800, 604, ScaleMode::Sharp, {0, 0, 800, 604}},
        {1600, 1208, ScaleMode::Smooth, {0, 0, 1600, 1208}},
        {1920, 1080, ScaleMode::Smooth, {245, 0, 1675, 1080}}, // 1080 * 800 / 604 = 1430.5
        {1920, 1080, ScaleMode::Sharp, {560, 238, 1360, 842}}, // factor 1 only
        {2560, 1440, ScaleMode::Sharp, {480, 116, 2080, 1324}}, // factor 2
        {1000, 1000, ScaleMode::Smooth, {0, 122, 1000, 877}}, // width-bound: 755 rows
        {400, 302, ScaleMode::Sharp, {0, 0, 400, 302}}, // too small for factor 1: shrinks
    };
    // In the 1920x1080 Sharp row, factor 1 centres 800x604 at left (1920 - 800) / 2 = 560 and top
    // (1080 - 604) / 2 = 238. At 2560x1440, factor 2 gives 1600x1208 at 480,116. At 1000x1000, the
    // 755-row picture starts at 245 / 2 = 122, the half being dropped.
    for (const auto& c : cases) {
        const Letterbox box(800, 604, c.windowWidth, c.windowHeight, c.mode);
        EXPECT_EQ(c.picture, box.Picture()) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(LetterboxTest, WindowPointsMapBackToLogicalPixels)
{
    // The expected point holds the clamped logical X and Y, plus whether the window point fell on
    // the picture.
    const struct {
        int windowWidth;
        int windowHeight;
        ScaleMode mode;
        int windowX;
        int windowY;
        LogicalPoint expected;
    } cases[] = {
        {800, 604, ScaleMode::Smooth, 0, 0, {0, 0, true}},
        {800, 604, ScaleMode::Smooth, 799, 603, {799, 603, true}},
        {1600, 1208, ScaleMode::Sharp, 1599, 1207, {799, 603, true}},
        {1600, 1208, ScaleMode::Sharp, 729, 571, {364, 285, true}},
        // 1920x1080 smooth: picture at x 245..1674, 1430 wide for 800 logical.
        {1920, 1080, ScaleMode::Smooth, 245, 0, {0, 0, true}},
        {1920, 1080, ScaleMode::Smooth, 1674, 1079, {799, 603, true}},
        {1920, 1080, ScaleMode::Smooth, 960, 540, {400, 302, true}},
        // Points on the bars are held to the nearest edge and marked outside.
        {1920, 1080, ScaleMode::Smooth, 10, 540, {0, 302, false}},
        {1920, 1080, ScaleMode::Smooth, 1900, 2000, {799, 603, false}},
        {1920, 1080, ScaleMode::Sharp, 559, 237, {0, 0, false}},
        {1920, 1080, ScaleMode::Sharp, 560, 238, {0, 0, true}},
    };
    // Coordinates are truncated. At factor 2, 729 / 2 = 364.5 gives 364. At 1920x1080 smooth, (960
    // - 245) * 800 / 1430 gives exactly 400.
    for (const auto& c : cases) {
        const Letterbox box(800, 604, c.windowWidth, c.windowHeight, c.mode);
        const LogicalPoint p = box.ToLogical(c.windowX, c.windowY);
        EXPECT_EQ(c.expected.X, p.X) << c.windowX << "," << c.windowY << " in " << c.windowWidth;
        EXPECT_EQ(c.expected.Y, p.Y) << c.windowX << "," << c.windowY << " in " << c.windowWidth;
        EXPECT_EQ(c.expected.Inside, p.Inside) << c.windowX << "," << c.windowY << " in " << c.windowWidth;
    }
}

// A zero or negative window size must not divide by zero or yield a picture; every point then
// counts as outside.
TEST(LetterboxTest, DegenerateWindowsGiveAnEmptyPictureAndNoPoints)
{
    const Letterbox box(800, 604, 0, -5, ScaleMode::Smooth);
    EXPECT_TRUE(box.Picture().Empty());
    EXPECT_FALSE(box.ToLogical(0, 0).Inside);
}

} // namespace
} // namespace korvella::platform
