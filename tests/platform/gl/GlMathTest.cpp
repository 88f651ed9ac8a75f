/*
 * Checks the 3D math helpers against hand-worked points. Turns about the vertical axis must agree
 * between the point function and the matrix. Pitch and roll must follow the right-hand rule.
 * LookAt must place the target on the negative z axis, and the default lens must frame 36 units
 * across at distance 50.
 */
#include "platform/gl/GlMath.h"

#include <gtest/gtest.h>

namespace korvella::platform::gl
{
namespace
{

// A tolerance of 1e-4 absorbs float rounding from sines and cosines.
void ExpectNear(Vec3 a, Vec3 b)
{
    EXPECT_NEAR(a.X, b.X, 1e-4);
    EXPECT_NEAR(a.Y, b.Y, 1e-4);
    EXPECT_NEAR(a.Z, b.Z, 1e-4);
}

TEST(GlMath, TurnIsAnticlockwiseFromAboveAndTheMatrixAgrees)
{
    // A 90-degree turn keeps y and sends +x to -z, which is anticlockwise seen from above.
    ExpectNear(TurnAboutVertical({1, 2, 0}, 90), {0, 2, -1});
    ExpectNear(TurnAboutVertical(TurnAboutVertical({3, 1, -2}, 33), -33), {3, 1, -2});
    for (double degrees : {0.0, 17.5, 90.0, 200.0, -45.0}) {
        const Vec3 p {1.5f, -0.5f, 2.0f};
        // Negative angles and angles past 180 are included so the matrix and the point function
        // must agree over the whole circle.
        ExpectNear(Mat4::Turn(degrees).TransformPoint(p), TurnAboutVertical(p, degrees));
    }
}

TEST(GlMath, PitchAndRollTurnByTheRightHandRule)
{
    // Pitch turns about x, sending +y to +z; roll turns about z, sending +x to +y, and a negative
    // roll reverses it.
    ExpectNear(Mat4::Pitch(90).TransformPoint({0, 1, 0}), {0, 0, 1});
    ExpectNear(Mat4::Roll(90).TransformPoint({1, 0, 0}), {0, 1, 0});
    ExpectNear(Mat4::Roll(-90).TransformPoint({0, 1, 0}), {1, 0, 0});
}

TEST(GlMath, LookAtPutsTheTargetStraightAhead)
{
    const Mat4 view = Mat4::LookAt({13, 34, 20}, {0, 7.5f, 0});
    const Vec3 target = view.TransformPoint({0, 7.5f, 0});
    EXPECT_NEAR(target.X, 0, 1e-4);
    EXPECT_NEAR(target.Y, 0, 1e-4);
    EXPECT_LT(target.Z, 0); // in front of the eye, which looks along -z
}

TEST(GlMath, FocalLengthFiftyShowsThirtySixUnitsAcrossAtFifty)
{
    // A 36 mm gate behind a 50 mm lens: at distance 50 the wider side spans 36 units.
    const Lens lens;
    const Mat4 projection = lens.Projection(200, 100);
    // The 200x100 view is twice as wide as high, so the 36-unit span is horizontal. At distance
    // 50, x = 36 / 2 = 18 reaches the edge at 1, and half the 18-unit height, 9, reaches the top.
    const Vec3 edge = projection.TransformPoint({18, 0, -50});
    EXPECT_NEAR(edge.X, 1.0, 1e-4);
    const Vec3 top = projection.TransformPoint({0, 9, -50});
    EXPECT_NEAR(top.Y, 1.0, 1e-4);
}

} // namespace
} // namespace korvella::platform::gl
