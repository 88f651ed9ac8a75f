// Matrix building and products for the 3D layer.
#include "platform/gl/GlMath.h"

#include <algorithm>

namespace korvella::platform::gl
{

// Mat4 starts all zero. In column-major order, indices 0, 5, 10 and 15 are the diagonal.
Mat4 Mat4::Identity()
{
    Mat4 m;
    m.M[0] = m.M[5] = m.M[10] = m.M[15] = 1;
    return m;
}

// The last column, indices 12 to 14, holds the move, which TransformPoint adds through At(r, 3).
Mat4 Mat4::Translation(Vec3 t)
{
    Mat4 m = Identity();
    m.M[12] = t.X;
    m.M[13] = t.Y;
    m.M[14] = t.Z;
    return m;
}

Mat4 Mat4::Scaling(Vec3 s)
{
    Mat4 m = Identity();
    m.M[0] = s.X;
    m.M[5] = s.Y;
    m.M[10] = s.Z;
    return m;
}

// For 90 degrees, c = 0 and s = 1, so (1, 0, 0) goes to (0, 0, -1), as with TurnAboutVertical.
Mat4 Mat4::Turn(double degrees)
{
    const double radians = degrees / kDegreesPerRadian;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    Mat4 m = Identity();
    // x' = x c + z s, z' = -x s + z c
    m.M[0] = c;
    m.M[8] = s;
    m.M[2] = -s;
    m.M[10] = c;
    return m;
}

// For 90 degrees, (0, 1, 0) goes to (0, 0, 1).
Mat4 Mat4::Pitch(double degrees)
{
    const double radians = degrees / kDegreesPerRadian;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    Mat4 m = Identity();
    // y' = y c - z s, z' = y s + z c
    m.M[5] = c;
    m.M[9] = -s;
    m.M[6] = s;
    m.M[10] = c;
    return m;
}

// For 90 degrees, (1, 0, 0) goes to (0, 1, 0).
Mat4 Mat4::Roll(double degrees)
{
    const double radians = degrees / kDegreesPerRadian;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    Mat4 m = Identity();
    // x' = x c - y s, y' = x s + y c
    m.M[0] = c;
    m.M[4] = -s;
    m.M[1] = s;
    m.M[5] = c;
    return m;
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target)
{
    const Vec3 forward = Normalized(target - eye);
    Vec3 up {0, 1, 0};
    // A dot above 0.999 puts forward within about 2.6 degrees of vertical, where Cross(forward,
    // up) would be near zero and give no usable side axis.
    if (std::abs(Dot(forward, up)) > 0.999f)
        up = {0, 0, -1}; // looking straight down or up: any horizontal up will do
    const Vec3 side = Normalized(Cross(forward, up));
    const Vec3 trueUp = Cross(side, forward);
    Mat4 m = Identity();
    // The rotation's rows are side, trueUp and -forward, so the camera looks down its own -z.
    m.M[0] = side.X;
    m.M[4] = side.Y;
    m.M[8] = side.Z;
    m.M[1] = trueUp.X;
    m.M[5] = trueUp.Y;
    m.M[9] = trueUp.Z;
    m.M[2] = -forward.X;
    m.M[6] = -forward.Y;
    m.M[10] = -forward.Z;
    // Each row dotted with eye and negated moves eye to the origin. Row 2 is -forward, hence the
    // opposite sign on the z term.
    m.M[12] = -Dot(side, eye);
    m.M[13] = -Dot(trueUp, eye);
    m.M[14] = Dot(forward, eye);
    return m;
}

// M[11] = -1 copies -z into w for the perspective divide, and M[15] stays 0 because m starts all
// zero.
Mat4 Mat4::Frustum(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    Mat4 m;
    m.M[0] = 2 * nearZ / (right - left);
    m.M[5] = 2 * nearZ / (top - bottom);
    m.M[8] = (right + left) / (right - left);
    m.M[9] = (top + bottom) / (top - bottom);
    m.M[10] = -(farZ + nearZ) / (farZ - nearZ);
    m.M[11] = -1;
    m.M[14] = -2 * farZ * nearZ / (farZ - nearZ);
    return m;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    Mat4 m = Identity();
    m.M[0] = 2 / (right - left);
    m.M[5] = 2 / (top - bottom);
    m.M[10] = -2 / (farZ - nearZ);
    m.M[12] = -(right + left) / (right - left);
    m.M[13] = -(top + bottom) / (top - bottom);
    m.M[14] = -(farZ + nearZ) / (farZ - nearZ);
    return m;
}

// An affine matrix gives w = 1 and skips the divide. A w of 0 is returned undivided.
Vec3 Mat4::TransformPoint(Vec3 p) const
{
    const float x = At(0, 0) * p.X + At(0, 1) * p.Y + At(0, 2) * p.Z + At(0, 3);
    const float y = At(1, 0) * p.X + At(1, 1) * p.Y + At(1, 2) * p.Z + At(1, 3);
    const float z = At(2, 0) * p.X + At(2, 1) * p.Y + At(2, 2) * p.Z + At(2, 3);
    const float w = At(3, 0) * p.X + At(3, 1) * p.Y + At(3, 2) * p.Z + At(3, 3);
    return w != 0 && w != 1 ? Vec3 {x / w, y / w, z / w} : Vec3 {x, y, z};
}

// Element (r, c) is row r of a times column c of b, so (a * b) applied to a point applies b first.
Mat4 operator*(const Mat4& a, const Mat4& b)
{
    Mat4 m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.At(r, k) * b.At(k, c);
            m.M[static_cast<std::size_t>(c * 4 + r)] = sum;
        }
    return m;
}

// With the defaults and an 800 x 600 view: halfGate = 18 / 50 = 0.36, halfWidth = 0.5 * 0.36 * 800
// / 800 = 0.18, halfHeight = 0.135, and the far plane sits at 0.5 + 100 = 100.5.
Mat4 Lens::Projection(int viewWidth, int viewHeight) const
{
    // The 1 keeps wider positive for an empty view; the max on FocalLength keeps halfGate finite.
    const float wider = static_cast<float>(std::max({viewWidth, viewHeight, 1}));
    const float halfGate = 18.0f / std::max(FocalLength, 1.0f); // half of 36 mm over the focal length
    const float halfWidth = NearPlane * halfGate * static_cast<float>(std::max(viewWidth, 1)) / wider;
    const float halfHeight = NearPlane * halfGate * static_cast<float>(std::max(viewHeight, 1)) / wider;
    return Mat4::Frustum(-halfWidth, halfWidth, -halfHeight, halfHeight, NearPlane, NearPlane + DepthOfView);
}

} // namespace korvella::platform::gl
