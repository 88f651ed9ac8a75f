// Colour hit testing of a button panel and the hot button as the mouse moves.
#include "games/cards/ButtonHitMap.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::Bitmap32;
using platform::MakeColor32;

// A 60 x 20 hit map: button 1 red at x 0..19, a black gap at x 20..29, button 2 green at
// x 30..49 and button 3 blue at x 50..59.
Bitmap32 HitMap()
{
    Bitmap32 map(60, 20);
    map.FillRect({0, 0, 20, 20}, MakeColor32(255, 0, 0));
    map.FillRect({30, 0, 50, 20}, MakeColor32(0, 255, 0));
    map.FillRect({50, 0, 60, 20}, MakeColor32(0, 0, 255));
    return map;
}

const std::vector<TPoint> kProbes {{5, 5}, {40, 10}, {55, 2}};
constexpr TPoint kOrigin {100, 200};

TEST(ButtonHitMap, NamesTheButtonByTheColourUnderTheMouse)
{
    const Bitmap32 map = HitMap();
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
    EXPECT_EQ(ButtonAtPoint(map, kOrigin, {{-1, 0}, {45, 0}}, 140, 10 + 200), 2);
    EXPECT_EQ(ButtonAtPoint(map, kOrigin, {{10, 10}, {0, 0}}, 105, 205), 1);
}

TEST(ButtonHitMap, HoverClearsTheHotButtonBetweenButtons)
{
    const Bitmap32 map = HitMap();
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
