// Colour hit testing of a button panel and the hot button as the mouse moves.
#include "games/common/HitMap.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvella
{
namespace
{

// A 60 x 20 hit map: button 1 red at x 0..19, a black gap at x 20..29, button 2 green at
// x 30..49 and button 3 blue at x 50..59.
constexpr int kWidth = 60;
constexpr int kHeight = 20;

std::vector<std::uint32_t> HitPixels()
{
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t colour = x < 20 ? 0xffff0000u
                : x < 30                        ? 0xff000000u
                : x < 50                        ? 0xff00ff00u
                                                : 0xff0000ffu;
            pixels[static_cast<std::size_t>(y * kWidth + x)] = colour;
        }
    }
    return pixels;
}

const std::vector<TPoint> kProbes {{5, 5}, {40, 10}, {55, 2}};
constexpr TPoint kOrigin {100, 200};

TEST(ButtonHitMap, NamesTheButtonByTheColourUnderTheMouse)
{
    const auto pixels = HitPixels();
    const TPixelGrid map {pixels, kWidth, kHeight};
    struct Case {
        int X, Y, Button;
    };
    const Case cases[] = {
        {100, 200, 1},
        {119, 219, 1},
        {125, 210, 0},
        {130, 200, 2},
        {159, 219, 3},
        {160, 210, 0},
        {99, 210, 0},
        {110, 220, 0},
        {110, 199, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonAtPoint(map, kOrigin, kProbes, c.X, c.Y), c.Button) << c.X << "," << c.Y;
    // A probe outside the map names nothing; the first equal colour wins.
    EXPECT_EQ(ButtonAtPoint(map, kOrigin, std::vector<TPoint> {{-1, 0}, {45, 0}}, 140, 10 + 200), 2);
    EXPECT_EQ(ButtonAtPoint(map, kOrigin, std::vector<TPoint> {{10, 10}, {0, 0}}, 105, 205), 1);
}

TEST(ButtonHitMap, HoverClearsTheHotButtonBetweenButtons)
{
    const auto pixels = HitPixels();
    const TPixelGrid map {pixels, kWidth, kHeight};
    TButtonStates states(3);
    states.SetEnabled(1, true);
    states.SetEnabled(2, true);
    EXPECT_TRUE(states.Hover(ButtonAtPoint(map, kOrigin, kProbes, 105, 205)));
    EXPECT_EQ(states.HotButton(), 1);
    EXPECT_FALSE(states.Hover(ButtonAtPoint(map, kOrigin, kProbes, 110, 210))); // still on button 1
    // The gap between two buttons matches no probe: nothing is hot.
    EXPECT_TRUE(states.Hover(ButtonAtPoint(map, kOrigin, kProbes, 125, 205)));
    EXPECT_EQ(states.HotButton(), 0);
    EXPECT_EQ(states.ClickedButton(), 0);
    EXPECT_TRUE(states.Hover(ButtonAtPoint(map, kOrigin, kProbes, 140, 205)));
    EXPECT_EQ(states.ClickedButton(), 2);
    // Straight onto a disabled button: the hot one does not stay behind.
    EXPECT_TRUE(states.Hover(ButtonAtPoint(map, kOrigin, kProbes, 155, 205)));
    EXPECT_EQ(states.HotButton(), 0);
    // A disabled hot button is not clicked.
    states.Hover(1);
    states.ClearButtons();
    EXPECT_EQ(states.HotButton(), 1);
    EXPECT_EQ(states.ClickedButton(), 0);
    EXPECT_FALSE(states.Enabled(0));
    EXPECT_FALSE(states.Enabled(4));
}

} // namespace
} // namespace korvella
