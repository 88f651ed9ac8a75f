// Software presentation: the gamma table per channel, nearest and bilinear scaling, bars.
#include "platform/core/FramePresenter.h"

#include "platform/video/Rgb565.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvella::platform
{
namespace
{

struct Target {
    // Pixels start as 0x12345678 so that pixels the presenter left untouched can be detected. The
    // pitch equals the width, so row y begins at y times width.
    Target(int width, int height)
        : pixels(std::size_t(width) * std::size_t(height), 0x12345678u)
        , view {pixels.data(), width, width, height}
    {
    }
    std::uint32_t At(int x, int y) const
    {
        return pixels[std::size_t(y) * std::size_t(view.PitchPixels) + std::size_t(x)];
    }
    std::vector<std::uint32_t> pixels;
    PixelTarget view;
};

// Channels spread apart so a mix-up between them shows.
GammaRamp TestRamp()
{
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The inversion gives entry i a high byte of 255 - i; the presenter reads only that high
        // byte.
        ramp.Red[index] = static_cast<std::uint16_t>((255 - i) * 257); // inverted
        // The high byte is i / 2. The 0x7F low byte must have no effect on the result.
        ramp.Green[index] = static_cast<std::uint16_t>(i / 2 * 256 + 0x7F); // halved, low byte ignored
        ramp.Blue[index] = 0xFFFF; // always full
    }
    return ramp;
}

TEST(FramePresenterTest, GammaRampIsAppliedPerChannelAtPresentation)
{
    Surface surface(2, 1);
    surface.SetPixel(0, 0, ToRgb565(255, 255, 255));
    surface.SetPixel(1, 0, ToRgb565(0x84, 0x82, 0));
    FramePresenter presenter;
    Target target(2, 1);

    presenter.Present(surface, surface.ClientRect(), target.view, {0, 0, 2, 1}, ScaleMode::Sharp);
    EXPECT_EQ(0xFFFFFFFFu, target.At(0, 0)) << "identity ramp: white stays white";
    // 0x84 keeps 5 bits, 10000, which expand by repeating their high bits to 10000100, that is
    // 0x84 again. 0x82 keeps 6 bits, 100000, which expand to 10000010, that is 0x82.
    EXPECT_EQ(0xFF848200u, target.At(1, 0)) << "565 levels expand by repeating their high bits";

    presenter.SetGammaRamp(TestRamp());
    presenter.Present(surface, surface.ClientRect(), target.view, {0, 0, 2, 1}, ScaleMode::Sharp);
    // White under the test ramp: red 255 inverts to 0, green 255 halves to 0x7F, and blue is 0xFF.
    // Alpha stays 0xFF.
    EXPECT_EQ(0xFF007FFFu, target.At(0, 0));
    // Red 132 inverts to 123, which is 0x7B. Green 130 halves to 65, which is 0x41. Blue 0 still
    // maps to 0xFF.
    EXPECT_EQ(0xFF7B41FFu, target.At(1, 0));

    // A fade to black: every entry at 0 makes every pixel black.
    GammaRamp black {};
    presenter.SetGammaRamp(black);
    presenter.Present(surface, surface.ClientRect(), target.view, {0, 0, 2, 1}, ScaleMode::Sharp);
    EXPECT_EQ(0xFF000000u, target.At(0, 0));
    EXPECT_EQ(0xFF000000u, target.At(1, 0));
}

TEST(FramePresenterTest, OtherChannelOrdersGetTheSameColours)
{
    Surface surface(1, 1);
    surface.Fill(ToRgb565(0xF8, 0x80, 0x08));
    FramePresenter presenter;
    // Layout {0, 8, 16} puts red at shift 0, green at 8 and blue at 16. Red 0xF8 expands to 0xFF,
    // green 0x80 to 0x82 and blue 0x08 stays 0x08, which gives 0xFF0882FF.
    presenter.SetLayout({0, 8, 16}); // red in the lowest byte
    Target target(1, 1);
    presenter.Present(surface, surface.ClientRect(), target.view, {0, 0, 1, 1}, ScaleMode::Sharp);
    EXPECT_EQ(0xFF0882FFu, target.At(0, 0));
}

TEST(FramePresenterTest, WholeFactorsRepeatPixelsAndBarsStayBlackWhateverTheGamma)
{
    Surface surface(2, 2);
    const std::uint16_t colours[4]
        = {ToRgb565(255, 0, 0), ToRgb565(0, 255, 0), ToRgb565(0, 0, 255), ToRgb565(255, 255, 255)};
    surface.SetPixel(0, 0, colours[0]);
    surface.SetPixel(1, 0, colours[1]);
    surface.SetPixel(0, 1, colours[2]);
    surface.SetPixel(1, 1, colours[3]);
    FramePresenter presenter;
    presenter.SetGammaRamp(TestRamp()); // maps black to non-black; the bars must not follow
    Target target(6, 4);
    // The rectangle runs from left 1 to right 5, so 4 columns show 2 source columns. Columns 0 and
    // 5 are bars.
    const Rect picture {1, 0, 5, 4}; // factor 2, one bar column either side
    // At a whole scale factor, Smooth must give the same repeated pixels as Sharp.
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Smooth}) {
        presenter.Present(surface, surface.ClientRect(), target.view, picture, mode);
        for (int y = 0; y < 4; ++y) {
            EXPECT_EQ(0xFF000000u, target.At(0, y));
            EXPECT_EQ(0xFF000000u, target.At(5, y));
            for (int x = 1; x < 5; ++x)
                EXPECT_EQ(presenter.Shown(colours[(y / 2) * 2 + (x - 1) / 2]), target.At(x, y))
                    << x << "," << y;
        }
    }
}

TEST(FramePresenterTest, SmoothScalingBlendsNeighboursAndSharpDoesNot)
{
    // A black pixel beside a white one, shown 3 wide: the middle column is half way in Smooth.
    Surface surface(2, 1);
    surface.SetPixel(1, 0, 0xFFFF);
    FramePresenter presenter;
    Target target(3, 1);
    presenter.Present(surface, surface.ClientRect(), target.view, {0, 0, 3, 1}, ScaleMode::Smooth);
    EXPECT_EQ(0xFF000000u, target.At(0, 0));
    // Halfway between 0 and 255 rounds down to 0x7F in each channel.
    EXPECT_EQ(0xFF7F7F7Fu, target.At(1, 0));
    EXPECT_EQ(0xFFFFFFFFu, target.At(2, 0));

    presenter.Present(surface, surface.ClientRect(), target.view, {0, 0, 3, 1}, ScaleMode::Sharp);
    EXPECT_EQ(0xFF000000u, target.At(0, 0));
    // Sharp takes the nearest source pixel, so the middle column copies the left, black pixel.
    EXPECT_EQ(0xFF000000u, target.At(1, 0));
    EXPECT_EQ(0xFFFFFFFFu, target.At(2, 0));
}

// Full-size smooth scaling of gradients: any weight put on the wrong neighbour or lane shows
// as a step backwards, a channel leaking into another, or ends that do not match.
TEST(FramePresenterTest, SmoothScalingOfGradientsStaysMonotonicPerChannel)
{
    Surface surface(800, 604);
    for (int y = 0; y < 604; ++y)
        for (int x = 0; x < 800; ++x)
            surface.SetPixel(x, y, ToRgb565(x * 255 / 799, y * 255 / 603, 0x80));
    FramePresenter presenter;
    Target target(1430, 1080);
    // Scales 800x604 up to 1430x1080, a factor that is not whole.
    presenter.Present(surface, surface.ClientRect(), target.view, {0, 0, 1430, 1080}, ScaleMode::Smooth);
    const auto red = [&](int x, int y) { return (target.At(x, y) >> 16) & 0xFF; };
    const auto green = [&](int x, int y) { return (target.At(x, y) >> 8) & 0xFF; };
    // Only every 7th row, and below every 11th column, is checked, which keeps the full-size test
    // short. ASSERT stops at the first bad pixel.
    for (int y = 0; y < 1080; y += 7) {
        for (int x = 1; x < 1430; ++x) {
            ASSERT_LE(red(x - 1, y), red(x, y)) << x << "," << y;
            ASSERT_EQ(green(0, y), green(x, y)) << x << "," << y;
            // Blue 0x80 keeps the 5 bits 10000, which expand to 0x84.
            ASSERT_EQ(0x84u, target.At(x, y) & 0xFF) << x << "," << y;
            ASSERT_EQ(0xFFu, target.At(x, y) >> 24) << x << "," << y;
        }
    }
    for (int x = 0; x < 1430; x += 11) {
        for (int y = 1; y < 1080; ++y) {
            ASSERT_LE(green(x, y - 1), green(x, y)) << x << "," << y;
            ASSERT_EQ(red(x, 0), red(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(0u, red(0, 0));
    // The last source column has red 255 * 799 / 799 = 255, so the right edge must reach full red.
    EXPECT_EQ(255u, red(1429, 0));
    EXPECT_EQ(0u, green(0, 0));
    EXPECT_EQ(255u, green(0, 1079));
}

TEST(FramePresenterTest, BarsAlreadyBlackAreLeftAlone)
{
    Surface surface(1, 1);
    surface.Fill(0xFFFF);
    FramePresenter presenter;
    Target target(3, 1);
    presenter.Present(surface, surface.ClientRect(), target.view, {1, 0, 2, 1}, ScaleMode::Sharp,
        FramePresenter::Bars::AlreadyBlack);
    // With AlreadyBlack, the bar columns keep their earlier contents.
    EXPECT_EQ(0x12345678u, target.At(0, 0)); // untouched
    EXPECT_EQ(0xFFFFFFFFu, target.At(1, 0));
    EXPECT_EQ(0x12345678u, target.At(2, 0));
}

TEST(FramePresenterTest, OnlyTheSourceRectangleIsShown)
{
    Surface surface(4, 4);
    surface.Fill(ToRgb565(255, 0, 0));
    surface.FillRect({1, 1, 3, 3}, ToRgb565(0, 0, 255));
    FramePresenter presenter;
    Target target(2, 2);
    // The source rectangle covers only the blue middle of the surface, so no red may appear
    // anywhere.
    presenter.Present(surface, {1, 1, 3, 3}, target.view, {0, 0, 2, 2}, ScaleMode::Sharp);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(0xFF0000FFu, target.At(x, y));
}

TEST(FramePresenterTest, PicturesThatDoNotFitOrEmptySourcesShowBlack)
{
    Surface surface(2, 2);
    surface.Fill(0xFFFF);
    FramePresenter presenter;
    Target target(2, 2);
    // A picture reaching past the target's edge turns the whole target black, including the part
    // it overlaps.
    presenter.Present(surface, surface.ClientRect(), target.view, {1, 1, 5, 5}, ScaleMode::Sharp);
    for (std::uint32_t p : target.pixels)
        EXPECT_EQ(0xFF000000u, p);
    // This source lies entirely outside the 2x2 surface, so nothing is left to show.
    presenter.Present(surface, {5, 5, 9, 9}, target.view, {0, 0, 2, 2}, ScaleMode::Sharp);
    for (std::uint32_t p : target.pixels)
        EXPECT_EQ(0xFF000000u, p);
}

} // namespace
} // namespace korvella::platform
