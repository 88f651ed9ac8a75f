// The layout's perspective and regions. The perspective is the one that maps the number field's four
// corners onto the table picture; everything else follows from it.
#include "games/machines/roulette/RouletteLayout.h"

#include "games/machines/roulette/RouletteRules.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace korvella
{

namespace
{

// Where the corners of the number field (u 0..12, v 0..3) lie in the pick map: row 1's near corner, row
// 12's near corner, row 12's far corner and row 1's far corner.
constexpr std::array<TPickPoint, 4> kFieldCorners {{{53, 122}, {469, 317}, {541, 186}, {127, 10}}};

using TMatrix = std::array<double, 9>;

// The projective map of the unit square onto four points (Heckbert's square-to-quad).
TMatrix SquareToQuad(const std::array<TPickPoint, 4>& q)
{
    const double sx = q[0].X - q[1].X + q[2].X - q[3].X;
    const double sy = q[0].Y - q[1].Y + q[2].Y - q[3].Y;
    const double dx1 = q[1].X - q[2].X, dx2 = q[3].X - q[2].X;
    const double dy1 = q[1].Y - q[2].Y, dy2 = q[3].Y - q[2].Y;
    const double det = dx1 * dy2 - dx2 * dy1;
    const double g = (sx * dy2 - dx2 * sy) / det;
    const double h = (dx1 * sy - sx * dy1) / det;
    return {q[1].X - q[0].X + g * q[1].X, q[3].X - q[0].X + h * q[3].X, q[0].X, q[1].Y - q[0].Y + g * q[1].Y,
        q[3].Y - q[0].Y + h * q[3].Y, q[0].Y, g, h, 1};
}

TMatrix Inverse(const TMatrix& m)
{
    const TMatrix adjugate {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    const double det = m[0] * adjugate[0] + m[1] * adjugate[3] + m[2] * adjugate[6];
    TMatrix inverse {};
    for (std::size_t i = 0; i < inverse.size(); ++i)
        inverse[i] = adjugate[i] / det;
    return inverse;
}

std::array<double, 2> Apply(const TMatrix& m, double x, double y)
{
    const double w = m[6] * x + m[7] * y + m[8];
    return {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
}

// Layout units to the unit square of the number field, and that square to the pick map.
const TMatrix& FieldToPickMap()
{
    static const TMatrix matrix = SquareToQuad(kFieldCorners);
    return matrix;
}

const TMatrix& PickMapToField()
{
    static const TMatrix matrix = Inverse(FieldToPickMap());
    return matrix;
}

// Row 1..12 and column 1..3 of the box a point lies in, held to the field.
int RowAt(double u)
{
    return std::clamp(static_cast<int>(std::floor(u)) + 1, 1, 12);
}

int ColumnAt(double v)
{
    return std::clamp(static_cast<int>(std::floor(v)) + 1, 1, 3);
}

int NumberAt(int row, int column)
{
    return 3 * (row - 1) + column;
}

bool InsideZeroBox(TLayoutPoint p)
{
    if (p.U >= 0 || p.V < 0 || p.V > kFarEdge)
        return false;
    // The slanted sides run from the shoulders on the long edges to the tip on the middle line.
    const double fromMiddle = std::abs(p.V - kFarEdge / 2) / (kFarEdge / 2);
    return p.U >= kZeroTip + (kZeroShoulder - kZeroTip) * fromMiddle;
}

// Outside bets: the column boxes beyond row 12, the dozens and the even chances along the near edge.
int OutsideSpotAt(TLayoutPoint p)
{
    if (p.U >= 12 + kLineReach && p.U < kColumnBoxEnd && p.V >= 0 && p.V < kFarEdge)
        return 171 + ColumnAt(p.V) - 1;
    if (p.U < 0 || p.U >= kRowCount)
        return 0;
    if (p.V >= kEvenChanceEdge && p.V < kDozenEdge) {
        // The six boxes in their order along the table.
        constexpr std::array<int, 6> kEvenChances {
            kLowSpot, kEvenSpot, kBlackSpot, kRedSpot, kOddSpot, kHighSpot};
        return kEvenChances[static_cast<std::size_t>(p.U / 2)];
    }
    if (p.V >= kDozenEdge && p.V < -kLineReach)
        return 168 + static_cast<int>(p.U / 4);
    return 0;
}

// A point near the crossing of line u = k and line v = j of the number field.
int CrossingSpot(int k, int j)
{
    if (k == 0) {
        constexpr std::array<int, 4> kAtZero {62, 98, 99, 64};
        return kAtZero[static_cast<std::size_t>(j)];
    }
    if (k == 12) {
        constexpr std::array<int, 4> kAtEnd {111, 60, 61, 123};
        return kAtEnd[static_cast<std::size_t>(j)];
    }
    const int pair = 2 * (k - 1);
    constexpr std::array<int, 4> kFirst {146, 124, 125, 147};
    return kFirst[static_cast<std::size_t>(j)] + pair;
}

int InsideSpotAt(TLayoutPoint p)
{
    const int k = static_cast<int>(std::lround(std::clamp(p.U, 0.0, kRowCount)));
    const int j = static_cast<int>(std::lround(std::clamp(p.V, 0.0, kFarEdge)));
    const bool onRowLine = std::abs(p.U - k) < kLineReach;
    const bool onColumnLine = std::abs(p.V - j) < kLineReach;
    const int row = RowAt(p.U);
    const int column = ColumnAt(p.V);
    if (onRowLine && onColumnLine)
        return CrossingSpot(k, j);
    if (onRowLine) {
        if (k == 0)
            return 61 + column;
        if (k == 12)
            return StraightUpSpot(NumberAt(row, column));
        return 64 + NumberAt(k, column);
    }
    if (onColumnLine) {
        if (j == 0)
            return 99 + row;
        if (j == 3)
            return 111 + row;
        return 38 + 2 * (row - 1) + (j - 1);
    }
    return StraightUpSpot(NumberAt(row, column));
}

std::array<int, 179> SortedByAnchorY()
{
    std::array<int, 179> order {};
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(
        order.begin(), order.end(), [](int a, int b) { return SpotAnchor(a).Y < SpotAnchor(b).Y; });
    return order;
}

} // namespace

TPickPoint LayoutToPickMap(TLayoutPoint point)
{
    const auto [x, y] = Apply(FieldToPickMap(), point.U / kRowCount, point.V / kFarEdge);
    return {x, y};
}

TLayoutPoint PickMapToLayout(TPickPoint point)
{
    const auto [u, v] = Apply(PickMapToField(), point.X, point.Y);
    return {u * kRowCount, v * kFarEdge};
}

int SpotAtLayoutPoint(TLayoutPoint point)
{
    if (InsideZeroBox(point) && point.U < -kLineReach)
        return StraightUpSpot(0);
    if (const int outside = OutsideSpotAt(point))
        return outside;
    const bool inField = point.U >= -kLineReach && point.U < 12 + kLineReach && point.V >= -kLineReach
        && point.V <= kFarEdge + kLineReach;
    // The strip by the zero box's slanted sides belongs to nobody: it is not on any line of the field.
    if (!inField || (point.U < 0 && (point.V < 0 || point.V > kFarEdge)))
        return 0;
    return InsideSpotAt(point);
}

TLayoutPoint SpotCentre(int spot)
{
    assert(IsBetSpot(spot));
    const auto row = [](int n) { return (n - 1) / 3 + 1; };
    const auto column = [](int n) { return (n - 1) % 3 + 1; };
    if (spot == StraightUpSpot(0))
        return {-0.5, 1.5};
    if (spot <= 37) {
        const int n = spot - 1;
        return {row(n) - 0.5, column(n) - 0.5};
    }
    if (spot <= 61) {
        const int n = BetSpot(spot).Numbers[0];
        return {row(n) - 0.5, static_cast<double>(column(n))};
    }
    if (spot <= 64)
        return {0, spot - 62 + 0.5};
    if (spot <= 97) {
        const int n = spot - 64;
        return {static_cast<double>(row(n)), column(n) - 0.5};
    }
    if (spot <= 99)
        return {0, static_cast<double>(spot - 97)};
    if (spot <= 123) {
        const int r = (spot - 100) % 12 + 1;
        return {r - 0.5, spot < 112 ? 0.0 : kFarEdge};
    }
    if (spot <= 145)
        return {static_cast<double>((spot - 124) / 2 + 1), static_cast<double>((spot - 124) % 2 + 1)};
    if (spot <= 167)
        return {static_cast<double>((spot - 146) / 2 + 1), (spot - 146) % 2 == 0 ? 0.0 : kFarEdge};
    if (spot <= 170)
        return {4.0 * (spot - 168) + 2, (kDozenEdge - kLineReach) / 2};
    if (spot <= 173)
        return {(12 + kLineReach + kColumnBoxEnd) / 2, spot - 171 + 0.5};
    constexpr std::array<double, 6> kEvenChanceU {5, 7, 11, 1, 9, 3}; // black, red, high, low, odd, even
    return {kEvenChanceU[static_cast<std::size_t>(spot - kBlackSpot)], (kEvenChanceEdge + kDozenEdge) / 2};
}

TScreenPoint SpotAnchor(int spot)
{
    const TPickPoint point = LayoutToPickMap(SpotCentre(spot));
    return {static_cast<int>(std::lround(point.X)), static_cast<int>(std::lround(point.Y))};
}

const std::array<int, 179>& ChipDrawOrder()
{
    static const auto order = SortedByAnchorY();
    return order;
}

} // namespace korvella
