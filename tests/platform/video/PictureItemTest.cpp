// Picture-list items: pattern numbering, readiness, transparency and the three ways of drawing.
#include "platform/video/PictureItem.h"

#include <gtest/gtest.h>

using namespace korvella::platform;

namespace
{

constexpr Color32 kFuchsia = MakeColor32(255, 0, 255);

// A 3 x 2 grid of 4 x 3 patterns; pattern n is filled with colour (n * 40, 10, 20), and the
// top-left pixel of every pattern is fuchsia.
PictureItem Grid()
{
    Bitmap32 picture(13, 7); // one spare column and row that are not patterns
    picture.Clear(MakeColor32(1, 2, 3));
    for (int n = 0; n < 6; ++n) {
        const Rect r = Bounds((n % 3) * 4, (n / 3) * 3, 4, 3);
        picture.FillRect(r, MakeColor32(n * 40, 10, 20));
        picture.SetPixel(r.Left, r.Top, kFuchsia);
    }
    PictureItem item("grid");
    item.SetPicture(std::move(picture));
    item.SetPatternSize(4, 3);
    item.SetTransparentColor(kFuchsia);
    return item;
}

} // namespace

TEST(PictureItem, PatternsAreNumberedRowByRowAndPartialCellsAreNotPatterns)
{
    const PictureItem item = Grid();
    EXPECT_EQ(item.PatternColumns(), 3);
    EXPECT_EQ(item.PatternRows(), 2);
    EXPECT_EQ(item.PatternCount(), 6);
    EXPECT_EQ(item.PatternRect(0), (Rect {0, 0, 4, 3}));
    EXPECT_EQ(item.PatternRect(2), (Rect {8, 0, 12, 3}));
    EXPECT_EQ(item.PatternRect(3), (Rect {0, 3, 4, 6}));
    EXPECT_EQ(item.PatternRect(5), (Rect {8, 3, 12, 6}));
    EXPECT_TRUE(item.PatternRect(6).Empty());
    EXPECT_TRUE(item.PatternRect(-1).Empty());

    PictureItem whole;
    whole.SetPicture(Bitmap32(10, 5));
    EXPECT_EQ(whole.PatternCount(), 1); // pattern size 0 means the whole picture
    EXPECT_EQ(whole.PatternRect(0), (Rect {0, 0, 10, 5}));
    whole.SetPatternSize(11, 5); // wider than the picture: no pattern at all
    EXPECT_EQ(whole.PatternCount(), 0);
}

TEST(PictureItem, DrawsNothingUntilRestoredOrForAMissingPattern)
{
    PictureItem item = Grid();
    Surface screen(20, 20);
    item.Draw(screen, 0, 0, 1);
    EXPECT_EQ(screen.Pixel(2, 2), 0);
    EXPECT_FALSE(item.Ready());
    item.Restore();
    EXPECT_TRUE(item.Ready());
    item.Draw(screen, 0, 0, 6);
    item.Draw(screen, 0, 0, -1);
    item.StretchDraw(screen, {0, 0, 20, 20}, 99);
    item.DrawAlpha(screen, {0, 0, 20, 20}, 7, 100);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(screen.Pixel(x, y), 0);
    item.Invalidate();
    item.Draw(screen, 0, 0, 1);
    EXPECT_EQ(screen.Pixel(2, 2), 0);
    // A new picture needs a new Restore.
    item.Restore();
    item.SetPicture(Bitmap32(4, 3));
    EXPECT_FALSE(item.Ready());
}

TEST(PictureItem, DrawPutsThePatternAtThePointWithItsTransparency)
{
    PictureItem item = Grid();
    item.Restore();
    Surface screen(10, 10);
    screen.Fill(0xFFFF);
    item.Draw(screen, 5, 6, 4);
    EXPECT_EQ(screen.Pixel(5, 6), 0xFFFF); // the fuchsia corner is transparent
    EXPECT_EQ(screen.Pixel(6, 6), ToRgb565(160, 10, 20));
    EXPECT_EQ(screen.Pixel(8, 8), ToRgb565(160, 10, 20));
    EXPECT_EQ(screen.Pixel(9, 8), 0xFFFF);
    EXPECT_EQ(screen.Pixel(8, 9), 0xFFFF);

    item.SetTransparent(false); // takes effect at once on a ready item
    item.Draw(screen, 5, 6, 4);
    EXPECT_EQ(screen.Pixel(5, 6), ToRgb565(kFuchsia));
}

TEST(PictureItem, StretchDrawAndDrawAlphaScaleThePattern)
{
    PictureItem item = Grid();
    item.Restore();
    Surface screen(16, 12);
    item.StretchDraw(screen, {0, 0, 8, 6}, 1);
    EXPECT_EQ(screen.Pixel(0, 0), 0); // scaled transparent corner
    EXPECT_EQ(screen.Pixel(1, 1), 0);
    EXPECT_EQ(screen.Pixel(2, 0), ToRgb565(40, 10, 20));
    EXPECT_EQ(screen.Pixel(7, 5), ToRgb565(40, 10, 20));
    EXPECT_EQ(screen.Pixel(8, 5), 0);

    screen.Fill(0);
    item.DrawAlpha(screen, {8, 6, 12, 9}, 5, 128);
    // The stored 16-bit colour (206, 8, 16) at half opacity over black.
    EXPECT_EQ(screen.Pixel(9, 7), ToRgb565(103, 4, 8));
    EXPECT_EQ(screen.Pixel(11, 8), ToRgb565(103, 4, 8));
    EXPECT_EQ(screen.Pixel(8, 6), 0); // transparent corner stays
}

TEST(PictureItem, DrawAreaDrawsAPartOfThePictureScaled)
{
    PictureItem item = Grid();
    item.SetTransparent(false);
    item.Restore();
    Surface screen(10, 4);
    // The right half of pattern 1, stretched over 6 x 3 pixels: a gauge's filled part.
    item.DrawArea(screen, {0, 0, 6, 3}, {6, 0, 8, 3}, 255);
    EXPECT_EQ(screen.Pixel(0, 0), ToRgb565(40, 10, 20));
    EXPECT_EQ(screen.Pixel(5, 2), ToRgb565(40, 10, 20));
    EXPECT_EQ(screen.Pixel(6, 0), 0);
    // An area outside the picture draws nothing.
    item.DrawArea(screen, {6, 0, 10, 4}, {50, 50, 60, 60}, 255);
    EXPECT_EQ(screen.Pixel(8, 1), 0);
}
