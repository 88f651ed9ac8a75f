// Small vector and matrix arithmetic for the 3D layer: points, turns about the vertical axis,
// and the camera's view and frustum. Pure: no OpenGL here, so tests and tools can use it too.
#pragma once

#include <array>
#include <cmath>

namespace korvella::platform::gl
{

struct Vec3 {
    float X = 0;
    float Y = 0;
    float Z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.X * s, a.Y * s, a.Z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

inline float Dot(Vec3 a, Vec3 b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline float Length(Vec3 a)
{
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalized(Vec3 a)
{
    const float length = Length(a);
    return length > 0 ? a * (1.0f / length) : a;
}

constexpr double kDegreesPerRadian = 57.29577951308232;

// A turn of `degrees` about the vertical axis (0, 1, 0), the way every object of a scene turns:
// by the right-hand rule, so a positive turn carries +x towards -z, anticlockwise seen from
// above. Turning a point by -a undoes a turn by a.
inline Vec3 TurnAboutVertical(Vec3 p, double degrees)
{
    const double radians = degrees / kDegreesPerRadian;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {static_cast<float>(p.X * c + p.Z * s), p.Y, static_cast<float>(-p.X * s + p.Z * c)};
}

// A 4x4 matrix in OpenGL's column-major order: element (row r, column c) at [c * 4 + r].
struct Mat4 {
    std::array<float, 16> M {};

    static Mat4 Identity();
    static Mat4 Translation(Vec3 t);
    static Mat4 Scaling(Vec3 s);
    // The object turn of TurnAboutVertical.
    static Mat4 Turn(double degrees);
    // Right-hand turns about the x and the z axis.
    static Mat4 Pitch(double degrees);
    static Mat4 Roll(double degrees);
    // A camera at `eye` looking at `target` with +y up.
    static Mat4 LookAt(Vec3 eye, Vec3 target);
    static Mat4 Frustum(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

    float At(int row, int column) const { return M[static_cast<std::size_t>(column * 4 + row)]; }
    Vec3 TransformPoint(Vec3 p) const;
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

// What a camera sees, as a perspective frustum. The focal length is that of a camera whose
// film gate is 36 mm across the wider side of the view (50 is the ordinary lens, about 40
// degrees); the depth of view is how far beyond the near plane the camera still sees.
struct Lens {
    float FocalLength = 50;
    float DepthOfView = 100;
    float NearPlane = 0.5f;

    Mat4 Projection(int viewWidth, int viewHeight) const;
};

} // namespace korvella::platform::gl
