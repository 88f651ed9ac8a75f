// The perspective mapping between a rectangle and four corners, and the warp of a bitmap through it.
#include "platform/video/ProjectiveTransformation.h"

#include "platform/video/Bitmap32.h"
#include "platform/video/PixelBlend.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <utility>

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

// Keeps the integer bounds of far-away corners from overflowing.
constexpr double kCoordinateLimit = 1 << 22;

// Source rectangles beyond this many pixels from the origin are not transformed; their
// 16.16 fixed-point coordinates would not fit comfortably.
constexpr int kMaxImageCoordinate = 1 << 20;
// Fixed-point coordinates past this are far outside any source rectangle.
constexpr double kFixedLimit = static_cast<double>(1LL << 40);
// The most columns per run between exact evaluations of the mapping.
constexpr int kRun = 32;
// 1 / n for every run length n (entry 0 unused).
constexpr auto kInverse = [] {
    std::array<double, kRun + 1> table {};
    for (int n = 1; n <= kRun; ++n)
        table[static_cast<std::size_t>(n)] = 1.0 / n;
    return table;
}();

// Floor without a library call: shift into the positive range, truncate, shift back.
inline std::int64_t FloorToInt64(double v)
{
    constexpr double kBias = static_cast<double>(1LL << 42);
    return static_cast<std::int64_t>(v + kBias) - (1LL << 42);
}

// The columns [first, last) of a destination row whose centres may map inside the source
// rectangle, from the row's homogeneous coordinates at its first column and their steps per
// column. While the homogeneous w stays positive along the row, each edge of the rectangle
// is a linear condition in x, so the inside part is an interval; one spare column on each
// side absorbs rounding, and the per-pixel test stays the judge. Otherwise the whole row is
// walked.
struct Span {
    int First;
    int Last;
    bool Smooth; // w stays positive along the row
};

Span RowSpan(int begin, int end, double nu, double nv, double nw, double du, double dv, double dw,
    const std::array<double, 4>& edges)
{
    const double count = end - begin - 1;
    if (!(nw > 0 && nw + dw * count > 0))
        return {begin, end, false};
    // Along the row (t = x - begin) every condition reads a + b t >= 0.
    double lo = 0;
    double hi = count;
    const auto limit = [&](double a, double b) {
        if (b == 0) {
            if (a < 0)
                hi = -1;
            return;
        }
        const double t = -a / b;
        if (b > 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
    };
    const auto [left, top, right, bottom] = edges;
    limit(nu - left * nw, du - left * dw);
    limit(right * nw - nu, right * dw - du);
    limit(nv - top * nw, dv - top * dw);
    limit(bottom * nw - nv, bottom * dw - dv);
    if (!(lo <= hi))
        return {begin, begin, true};
    const int first = std::max(begin, begin + static_cast<int>(std::floor(lo)) - 1);
    const int last = std::min(end, begin + static_cast<int>(std::ceil(hi)) + 2);
    return {first, last, true};
}

// How many columns a straight run may span anywhere in `area`. A straight line strays from
// u = (a + b t) / (w0 + c t) over n columns by at most n^2 / 8 times the largest
// |u''| = 2 |c (b w0 - a c)| / w^3; b w0 - a c is the same all along a row and linear from row
// to row, and w is linear, so the area's corners bound all of them. The runs are kept short
// enough to stay within 1/64 pixel. False when w is not positive over the whole area.
std::pair<int, bool> RunLengthFor(const std::array<double, 9>& m, const Rect& area)
{
    double wMin = 0;
    double bend = 0;
    bool first = true;
    for (const double cx : {area.Left + 0.5, area.Right + 0.5}) {
        for (const double cy : {area.Top + 0.5, area.Bottom - 0.5}) {
            const double w = m[6] * cx + m[7] * cy + m[8];
            const double nu = m[0] * cx + m[1] * cy + m[2];
            const double nv = m[3] * cx + m[4] * cy + m[5];
            wMin = first ? w : std::min(wMin, w);
            first = false;
            bend = std::max(
                {bend, std::fabs(m[6] * (m[0] * w - nu * m[6])), std::fabs(m[6] * (m[3] * w - nv * m[6]))});
        }
    }
    if (!(wMin > 0))
        return {1, false};
    bend = 2 * bend / (wMin * wMin * wMin);
    // n^2 / 8 * bend <= 1/64, i.e. n <= sqrt(1 / (8 bend)).
    const double limit = bend > 0 ? std::sqrt(1.0 / (8.0 * bend)) : kRun;
    return {static_cast<int>(std::clamp(limit, 1.0, static_cast<double>(kRun))), true};
}

// What a run of destination pixels samples from: the source pixels, the part of the source
// rectangle inside the bitmap, and the source rectangle in 16.16 fixed point.
struct Sampler {
    const Color32* Bits;
    int Stride;
    Rect Clip;
    std::int64_t Left;
    std::int64_t Top;
    std::int64_t Right;
    std::int64_t Bottom;
    std::uint32_t Master;
};

// Fills `count` destination pixels from source points starting at (u, v) and stepping by
// (du, dv), all 16.16 fixed point; points outside the source rectangle leave the pixel alone.
template<bool Linear, bool BlendMode>
void Run(Color32* out, int count, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv,
    const Sampler& sampler)
{
    // Locals, so the compiler need not reload them after every store to `out`.
    const Color32* bits = sampler.Bits;
    const int stride = sampler.Stride;
    const Rect clip = sampler.Clip;
    const std::int64_t left = sampler.Left;
    const std::int64_t top = sampler.Top;
    const std::int64_t right = sampler.Right;
    const std::int64_t bottom = sampler.Bottom;
    const std::uint32_t master = sampler.Master;
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        if (!(u >= left && u < right && v >= top && v < bottom))
            continue;
        Color32 c;
        if constexpr (Linear) {
            // Integer values of the sampling position are pixel centres.
            c = pixel::SampleLinear(
                bits, stride, clip, static_cast<int>((u - 0x8000) >> 8), static_cast<int>((v - 0x8000) >> 8));
        } else {
            const int sx = std::clamp(static_cast<int>(u >> 16), clip.Left, clip.Right - 1);
            const int sy = std::clamp(static_cast<int>(v >> 16), clip.Top, clip.Bottom - 1);
            c = bits[static_cast<std::ptrdiff_t>(sy) * stride + sx];
        }
        if constexpr (BlendMode)
            out[i] = pixel::Blend(c, out[i], master);
        else
            out[i] = c;
    }
}

using RunFunction
    = void (*)(Color32*, int, std::int64_t, std::int64_t, std::int64_t, std::int64_t, const Sampler&);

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
    // are taken only from its part inside the bitmap. Source coordinates are carried in 16.16
    // fixed point, which the rectangle must fit (pictures are far smaller).
    const Rect& s = source_;
    if (std::max({std::abs(s.Left), std::abs(s.Top), std::abs(s.Right), std::abs(s.Bottom)})
        > kMaxImageCoordinate)
        return;
    const std::int64_t left = static_cast<std::int64_t>(s.Left) << 16;
    const std::int64_t top = static_cast<std::int64_t>(s.Top) << 16;
    const std::int64_t right = static_cast<std::int64_t>(s.Right) << 16;
    const std::int64_t bottom = static_cast<std::int64_t>(s.Bottom) << 16;
    const Color32* bits = src.Bits();
    const int stride = src.Width();

    const Sampler sampler {bits, stride, srcClip, left, top, right, bottom, master};
    const RunFunction run = linear ? (blend ? &Run<true, true> : &Run<true, false>)
                                   : (blend ? &Run<false, true> : &Run<false, false>);

    const auto [wholeRunLength, runLengthOk] = RunLengthFor(m, area);
    for (int y = area.Top; y < area.Bottom; ++y) {
        const double cy = y + 0.5;
        // Homogeneous source coordinates of the centre of column x, exact.
        const auto exact = [&](int x, std::int64_t& u, std::int64_t& v) {
            const double cx = x + 0.5;
            const double nw = m[6] * cx + m[7] * cy + m[8];
            if (nw == 0)
                return false;
            const double iw = 65536.0 / nw;
            const double fu = (m[0] * cx + m[1] * cy + m[2]) * iw;
            const double fv = (m[3] * cx + m[4] * cy + m[5]) * iw;
            // Points this far out are outside any source; keep them out of integer overflow.
            if (!(std::fabs(fu) < kFixedLimit && std::fabs(fv) < kFixedLimit))
                return false;
            u = FloorToInt64(fu);
            v = FloorToInt64(fv);
            return true;
        };
        const double cx0 = area.Left + 0.5;
        const auto span = RowSpan(area.Left, area.Right, m[0] * cx0 + m[1] * cy + m[2],
            m[3] * cx0 + m[4] * cy + m[5], m[6] * cx0 + m[7] * cy + m[8], m[0], m[3], m[6],
            {static_cast<double>(s.Left), static_cast<double>(s.Top), static_cast<double>(s.Right),
                static_cast<double>(s.Bottom)});
        Color32* out = dst.Row(y);
        if (!span.Smooth) {
            // The row crosses the mapping's horizon: every pixel on its own.
            for (int x = span.First; x < span.Last; ++x) {
                std::int64_t u = 0;
                std::int64_t v = 0;
                if (exact(x, u, v))
                    run(out + x, 1, u, v, 0, 0, sampler);
            }
            continue;
        }
        // Along a row without a horizon the mapping bends slowly: exact at the ends of runs,
        // straight in between, each run's end being the next one's start (see RunLengthFor).
        const int runLength = runLengthOk ? wholeRunLength : 1;
        int x = span.First;
        std::int64_t u0 = 0;
        std::int64_t v0 = 0;
        bool haveStart = exact(x, u0, v0);
        while (x < span.Last) {
            if (!haveStart) {
                ++x;
                haveStart = exact(x, u0, v0);
                continue;
            }
            const int n = std::min(runLength, span.Last - x);
            std::int64_t u1 = 0;
            std::int64_t v1 = 0;
            if (!exact(x + n, u1, v1)) {
                // The run's far end is unusable: this pixel on its own, then start afresh.
                run(out + x, 1, u0, v0, 0, 0, sampler);
                ++x;
                haveStart = exact(x, u0, v0);
                continue;
            }
            // Steps through a table of reciprocals: an integer division per run costs more
            // than the run's arithmetic.
            const double inverse = kInverse[static_cast<std::size_t>(n)];
            run(out + x, n, u0, v0, static_cast<std::int64_t>(static_cast<double>(u1 - u0) * inverse),
                static_cast<std::int64_t>(static_cast<double>(v1 - v0) * inverse), sampler);
            x += n;
            u0 = u1;
            v0 = v1;
        }
    }
}

void Transform(Bitmap32& dst, const Bitmap32& src, const ProjectiveTransformation& mapping)
{
    mapping.Transform(dst, src);
}

} // namespace korvella::platform
