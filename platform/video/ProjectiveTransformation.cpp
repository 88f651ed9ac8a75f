// The perspective mapping between a rectangle and four corners, and the warp of a bitmap through it.
#include "platform/video/ProjectiveTransformation.h"

#include "platform/video/Bitmap32.h"
#include "platform/video/PixelBlend.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace korvella::platform
{

namespace
{

using Matrix = std::array<double, 9>;

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
}

// Inverse through the adjugate; false when the matrix is singular or not finite.
bool Invert(const Matrix& m, Matrix& out)
{
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
        + m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    const double inv = 1.0 / det;
    out = {(m[4] * m[8] - m[5] * m[7]) * inv, (m[2] * m[7] - m[1] * m[8]) * inv,
        (m[1] * m[5] - m[2] * m[4]) * inv, (m[5] * m[6] - m[3] * m[8]) * inv,
        (m[0] * m[8] - m[2] * m[6]) * inv, (m[2] * m[3] - m[0] * m[5]) * inv,
        (m[3] * m[7] - m[4] * m[6]) * inv, (m[1] * m[6] - m[0] * m[7]) * inv,
        (m[0] * m[4] - m[1] * m[3]) * inv};
    return std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); });
}

// The unit square (0,0) (1,0) (1,1) (0,1) onto the four corners in that order.
bool SquareToQuad(const std::array<PointF, 4>& c, Matrix& out)
{
    const double sx = c[0].X - c[1].X + c[2].X - c[3].X;
    const double sy = c[0].Y - c[1].Y + c[2].Y - c[3].Y;
    double g = 0;
    double h = 0;
    if (sx != 0 || sy != 0) {
        const double dx1 = c[1].X - c[2].X;
        const double dx2 = c[3].X - c[2].X;
        const double dy1 = c[1].Y - c[2].Y;
        const double dy2 = c[3].Y - c[2].Y;
        const double den = dx1 * dy2 - dx2 * dy1;
        if (std::fabs(den) < 1e-12)
            return false;
        g = (sx * dy2 - dx2 * sy) / den;
        h = (dx1 * sy - sx * dy1) / den;
    }
    out = {c[1].X - c[0].X + g * c[1].X, c[3].X - c[0].X + h * c[3].X, c[0].X, c[1].Y - c[0].Y + g * c[1].Y,
        c[3].Y - c[0].Y + h * c[3].Y, c[0].Y, g, h, 1.0};
    return true;
}

PointF Apply(const Matrix& m, double x, double y)
{
    const double w = m[6] * x + m[7] * y + m[8];
    if (w == 0)
        return {0, 0};
    return {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
}

// Keeps fixed-point conversions of far-away points from overflowing.
constexpr double kCoordinateLimit = 1 << 22;

} // namespace

void ProjectiveTransformation::SetSourceRect(const Rect& rect)
{
    source_ = rect;
    dirty_ = true;
}

void ProjectiveTransformation::SetCorner(int index, double x, double y)
{
    assert(index >= 0 && index < 4);
    if (index < 0 || index >= 4)
        return;
    corners_[static_cast<std::size_t>(index)] = {x, y};
    dirty_ = true;
}

PointF ProjectiveTransformation::Corner(int index) const
{
    if (index < 0 || index >= 4)
        return {};
    return corners_[static_cast<std::size_t>(index)];
}

void ProjectiveTransformation::Update() const
{
    if (!dirty_)
        return;
    dirty_ = false;
    valid_ = false;
    if (source_.Empty())
        return;
    for (const PointF& p : corners_) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return;
    }
    Matrix quad {};
    if (!SquareToQuad(corners_, quad))
        return;
    const double w = source_.Width();
    const double h = source_.Height();
    const Matrix normalise {1.0 / w, 0, -source_.Left / w, 0, 1.0 / h, -source_.Top / h, 0, 0, 1};
    forward_ = Multiply(quad, normalise);
    valid_ = Invert(forward_, inverse_);
}

bool ProjectiveTransformation::Valid() const
{
    Update();
    return valid_;
}

PointF ProjectiveTransformation::Map(double x, double y) const
{
    Update();
    return valid_ ? Apply(forward_, x, y) : PointF {};
}

PointF ProjectiveTransformation::Unmap(double x, double y) const
{
    Update();
    return valid_ ? Apply(inverse_, x, y) : PointF {};
}

Rect ProjectiveTransformation::DestinationBounds() const
{
    double minX = corners_[0].X;
    double maxX = minX;
    double minY = corners_[0].Y;
    double maxY = minY;
    for (const PointF& p : corners_) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    const auto limit
        = [](double v) { return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)); };
    return {limit(std::floor(minX)), limit(std::floor(minY)), limit(std::ceil(maxX)), limit(std::ceil(maxY))};
}

void ProjectiveTransformation::Transform(Bitmap32& dst, const Bitmap32& src) const
{
    if (&dst == &src) {
        const Bitmap32 copy = src;
        Transform(dst, copy);
        return;
    }
    if (!Valid())
        return;
    const Rect srcClip = source_.Intersect(src.BoundsRect());
    const Rect area = DestinationBounds().Intersect(dst.BoundsRect());
    if (srcClip.Empty() || area.Empty())
        return;
    const bool blend = src.GetDrawMode() == DrawMode::Blend;
    const auto master = static_cast<std::uint32_t>(src.MasterAlpha());
    if (blend && master == 0)
        return;
    const bool linear = src.GetStretchFilter() == StretchFilter::Linear;
    const Matrix& m = inverse_;
    // A source point counts as inside when it lies in the (unclipped) source rectangle; samples
    // are taken only from its part inside the bitmap.
    const double left = source_.Left;
    const double top = source_.Top;
    const double right = source_.Right;
    const double bottom = source_.Bottom;
    for (int y = area.Top; y < area.Bottom; ++y) {
        const double cy = y + 0.5;
        const double cx = area.Left + 0.5;
        // Homogeneous source coordinates step linearly along a destination row.
        double nu = m[0] * cx + m[1] * cy + m[2];
        double nv = m[3] * cx + m[4] * cy + m[5];
        double nw = m[6] * cx + m[7] * cy + m[8];
        Color32* out = dst.Row(y);
        for (int x = area.Left; x < area.Right; ++x, nu += m[0], nv += m[3], nw += m[6]) {
            if (nw == 0)
                continue;
            const double iw = 1.0 / nw;
            const double u = nu * iw;
            const double v = nv * iw;
            if (!(u >= left && u < right && v >= top && v < bottom))
                continue;
            Color32 c;
            if (linear) {
                const int fu = static_cast<int>(std::floor((u - 0.5) * 256.0));
                const int fv = static_cast<int>(std::floor((v - 0.5) * 256.0));
                c = pixel::SampleLinear(src.Bits(), src.Width(), srcClip, fu, fv);
            } else {
                const int sx = std::clamp(static_cast<int>(std::floor(u)), srcClip.Left, srcClip.Right - 1);
                const int sy = std::clamp(static_cast<int>(std::floor(v)), srcClip.Top, srcClip.Bottom - 1);
                c = src.Row(sy)[sx];
            }
            out[x] = blend ? pixel::Blend(c, out[x], master) : c;
        }
    }
}

void Transform(Bitmap32& dst, const Bitmap32& src, const ProjectiveTransformation& mapping)
{
    mapping.Transform(dst, src);
}

} // namespace korvella::platform
