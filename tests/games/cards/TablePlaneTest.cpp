// Projection and rotation on the table plane.
#include "games/cards/TablePlane.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(TablePlane, ProjectsTheTablePointsTheGamesUse)
{
    struct Case {
        TPoint Table;
        TPoint Screen;
    };
    const Case cases[] = {
        {{0, 0}, {400, 250}},
        {{-206, -52}, {189, 298}},
        {{191, -59}, {597, 304}},
        // Farther points lie higher and closer to the middle column.
        {{200, 200}, {582, 87}},
        {{-200, 200}, {218, 87}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProjectPoint(c.Table), c.Screen) << c.Table.X << "," << c.Table.Y;
        const TPointF f = ProjectPointF(c.Table.X, c.Table.Y);
        EXPECT_NEAR(f.X, c.Screen.X, 0.5);
        EXPECT_NEAR(f.Y, c.Screen.Y, 0.5);
    }
}

TEST(TablePlane, ThePointOfTheEyeStaysFinite)
{
    const TPoint p = ProjectPoint(10, -kProjectionDepth);
    EXPECT_GT(p.Y, 250);
    const TPoint q = ProjectPoint(10, -5000);
    EXPECT_EQ(p, q);
}

TEST(TablePlane, RoundsHalvesToEven)
{
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    EXPECT_EQ(RoundHalfEven(2.4999), 2);
    EXPECT_EQ(RoundHalfEven(-2.6), -3);
}

TEST(TablePlane, RotatesAboutTheCentreClockwiseOnTheTable)
{
    const TPoint centre {100, 50};
    // A positive quarter turn takes a point right of the centre to the far side (larger y).
    EXPECT_EQ(RotatePoint({110, 50}, centre, 90.0f), (TPoint {100, 60}));
    EXPECT_EQ(RotatePoint({110, 50}, centre, -90.0f), (TPoint {100, 40}));
    EXPECT_EQ(RotatePoint({110, 50}, centre, 0.0f), (TPoint {110, 50}));
    EXPECT_EQ(RotatePoint({127, 87}, centre, 180.0f), (TPoint {73, 13}));
    // 48 degrees, the angle a dealt card leaves the shoe at.
    EXPECT_EQ(RotatePoint({27, 37}, {0, 0}, 48.0f), (TPoint {-9, 45}));
}

} // namespace
} // namespace korvella
