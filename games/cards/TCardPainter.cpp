// Card and chip drawing in perspective.
#include "games/cards/TCardPainter.h"

#include "games/cards/CardGeometry.h"
#include "platform/video/PixelBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvella
{

using platform::Bitmap32;
using platform::Color32;
using platform::Rect;

namespace
{

// The face's outline comes from the mask in its alpha, so the warp takes the cell as it is.
constexpr Rect kCardSource {0, 0, kCardCellWidth, kCardCellHeight};
constexpr Rect kChipSource {0, 0, kChipCell, kChipCell};

// Projects the four table corners and sets them as the mapping's destination, relative to the
// returned top-left (one pixel above and left of the smallest projected x and y).
TPoint MapCorners(
    platform::ProjectiveTransformation& mapping, const std::array<TPoint, 4>& corners, const Rect& source)
{
    // D is the picture's top-left, C its top-right, B its bottom-right, A its bottom-left.
    const std::array<TPoint, 4> screen {ProjectPoint(corners[3]), ProjectPoint(corners[2]),
        ProjectPoint(corners[1]), ProjectPoint(corners[0])};
    int minX = screen[0].X;
    int minY = screen[0].Y;
    for (const TPoint& p : screen) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
    }
    const TPoint origin {minX - 1, minY - 1};
    mapping.SetSourceRect(source);
    for (int i = 0; i < 4; ++i) {
        const TPoint& p = screen[static_cast<std::size_t>(i)];
        mapping.SetCorner(i, p.X - origin.X, p.Y - origin.Y);
    }
    return origin;
}

} // namespace

Rect DeckCell(TCardValue card, bool faceDown)
{
    if (faceDown || card.Rank == kBackRank || !IsFace(card))
        return platform::Bounds(kCardBackX, 0, kCardCellWidth, kCardCellHeight);
    return platform::Bounds(
        (card.Rank - 1) * kCardCellWidth, (card.Suit - 1) * kCardCellHeight, kCardCellWidth, kCardCellHeight);
}

Rect ChipCell(int chipIndex)
{
    return platform::Bounds((chipIndex + 1) * kChipCell, 0, kChipCell, kChipCell);
}

std::string TCardPainter::Load(const TCardPictureReader& readPicture)
{
    std::string errors;
    auto read = [&](std::string_view entry) {
        platform::DecodeResult result = readPicture(entry);
        if (!result) {
            errors += result.ErrorMessage().empty() ? std::string(entry) + ": cannot be read"
                                                    : result.ErrorMessage();
            errors += '\n';
            return Bitmap32();
        }
        return std::move(result).Value();
    };
    Bitmap32 deck = read(kDeckPicture);
    Bitmap32 cardMask = read(kCardMaskPicture);
    Bitmap32 cardShadow = read(kCardShadowPicture);
    Bitmap32 chips = read(kChipsPicture);
    Bitmap32 chipMask = read(kChipMaskPicture);
    Bitmap32 chipShadow = read(kChipShadowPicture);
    if (!errors.empty()) {
        Free();
        return errors;
    }
    SetPictures(std::move(deck), std::move(cardMask), std::move(cardShadow), std::move(chips),
        std::move(chipMask), std::move(chipShadow));
    return {};
}

namespace
{

// `picture` with every `cellWidth` x `cellHeight` cell's alpha set from the shape mask's
// brightness: warping a cell then carries the card's outline along with its face.
Bitmap32 WithShapeAlpha(Bitmap32 picture, const Bitmap32& shape, int cellWidth, int cellHeight)
{
    for (int y = 0; y < picture.Height(); ++y) {
        Color32* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const auto alpha
                = static_cast<Color32>(platform::Intensity(shape.Pixel(x % cellWidth, y % cellHeight)));
            row[x] = (row[x] & 0x00FFFFFFu) | alpha << 24;
        }
    }
    return picture;
}

// Black with the shadow mask's brightness as alpha, `width` x `height` (empty beyond the mask).
// The shadow is soft all over, so its warp samples the nearest pixel without a visible step.
Bitmap32 ShadowOf(const Bitmap32& mask, int width, int height)
{
    Bitmap32 shadow(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            shadow.SetPixel(x, y, static_cast<Color32>(platform::Intensity(mask.Pixel(x, y))) << 24);
    }
    shadow.SetStretchFilter(platform::StretchFilter::Nearest);
    return shadow;
}

// The columns [Left, Right) of one row that a drawing step touches; empty when Left >= Right.
struct RowExtent {
    int Left = 0;
    int Right = 0;
    bool Empty() const { return Left >= Right; }
};

// For every row of `area`, the columns whose pixel centres may lie inside the mapping's corner
// quad, one spare column each side; rows outside `area` are empty. A warp only writes pixels
// whose centres map inside the source, so nothing outside these needs clearing, mixing or
// copying. A quad that is not convex gets the whole width of `area` on every row.
std::vector<RowExtent> QuadRows(
    const platform::ProjectiveTransformation& mapping, const Rect& area, int height)
{
    std::vector<RowExtent> rows(static_cast<std::size_t>(height));
    std::array<platform::PointF, 4> q {};
    for (int i = 0; i < 4; ++i)
        q[static_cast<std::size_t>(i)] = mapping.Corner(i);
    bool positive = false;
    bool negative = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const platform::PointF& a = q[i];
        const platform::PointF& b = q[(i + 1) % 4];
        const platform::PointF& c = q[(i + 2) % 4];
        const double cross = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
        positive = positive || cross > 0;
        negative = negative || cross < 0;
    }
    const bool convex = !(positive && negative);
    for (int y = area.Top; y < area.Bottom; ++y) {
        RowExtent& row = rows[static_cast<std::size_t>(y)];
        if (!convex) {
            row = {area.Left, area.Right};
            continue;
        }
        // The quad's part inside the band y..y+1 reaches furthest left and right on its edges.
        double lo = 0;
        double hi = 0;
        bool any = false;
        const auto take = [&](double x) {
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x) : x;
            any = true;
        };
        for (std::size_t i = 0; i < 4; ++i) {
            const platform::PointF& a = q[i];
            const platform::PointF& b = q[(i + 1) % 4];
            if (std::max(a.Y, b.Y) < y || std::min(a.Y, b.Y) > y + 1)
                continue;
            if (a.Y == b.Y) {
                take(a.X);
                take(b.X);
                continue;
            }
            const auto at = [&](double bandY) {
                const double t = std::clamp((bandY - a.Y) / (b.Y - a.Y), 0.0, 1.0);
                return a.X + (b.X - a.X) * t;
            };
            take(at(y));
            take(at(y + 1.0));
        }
        if (!any)
            continue;
        row.Left = std::max(area.Left, static_cast<int>(std::floor(lo)) - 1);
        row.Right = std::min(area.Right, static_cast<int>(std::ceil(hi)) + 1);
    }
    return rows;
}

// Lays the shadow pixels `dark` (row of the shadow picture, read at x - offset, opacity times
// `master`) inside [shadowLeft, shadowRight) and then the face pixels `face` inside
// [faceLeft, faceRight) over `out`, from column `from` to `to`. Where the face is opaque it
// hides the shadow completely, so the shadow is mixed in only where some of it can show; the
// result is the same as drawing both.
void ComposeRow(Color32* out, int from, int to, const Color32* face, RowExtent faceSpan, const Color32* dark,
    RowExtent shadowSpan, int offset, std::uint32_t master)
{
    for (int x = from; x < to; ++x) {
        // Most of a card is opaque: four such face pixels at once.
        if (x >= faceSpan.Left && x + 4 <= faceSpan.Right) {
            const Color32* f = face + x;
            if ((f[0] & f[1] & f[2] & f[3]) >= 0xFF000000u) {
                std::copy_n(f, 4, out + x);
                x += 3;
                continue;
            }
        }
        const Color32 c = x >= faceSpan.Left && x < faceSpan.Right ? face[x] : 0;
        const Color32 alpha = c >> 24;
        if (alpha == 255) {
            out[x] = c;
            continue;
        }
        if (x >= shadowSpan.Left && x < shadowSpan.Right)
            out[x] = platform::pixel::Blend(dark[x - offset], out[x], master);
        if (alpha != 0)
            out[x] = platform::pixel::Blend(c, out[x], 255);
    }
}

void EnsureSize(Bitmap32& bitmap, int size)
{
    if (bitmap.Width() != size || bitmap.Height() != size)
        bitmap.SetSize(size, size);
}

} // namespace

void TCardPainter::SetPictures(Bitmap32 deck, Bitmap32 cardMask, Bitmap32 cardShadow, Bitmap32 chips,
    Bitmap32 chipMask, Bitmap32 chipShadow)
{
    deck_ = WithShapeAlpha(std::move(deck), cardMask, kCardCellWidth, kCardCellHeight);
    chips_ = WithShapeAlpha(std::move(chips), chipMask, kChipCell, kChipCell);
    cardShadow_ = ShadowOf(cardShadow, kCardSource.Width(), kCardSource.Height());
    chipShadow_ = ShadowOf(chipShadow, kChipSource.Width(), kChipSource.Height());
}

void TCardPainter::Free()
{
    *this = TCardPainter();
}

Rect TCardPainter::Paint(platform::Surface& screen, Bitmap32& picture, const Rect& cell,
    const Bitmap32& shadowMask, const std::array<TPoint, 4>& corners, int workSize, bool shadow,
    int shadowOffset, int shadowAlpha, platform::StretchFilter filter)
{
    platform::ProjectiveTransformation mapping;
    const TPoint origin = MapCorners(mapping, corners, cell);
    if (!mapping.Valid())
        return {};
    EnsureSize(warped_, workSize);
    EnsureSize(shadow_, workSize);
    EnsureSize(back_, workSize);
    // Only the card's own bounds (and where its shadow falls) need any work.
    const Rect work = platform::Bounds(0, 0, workSize, workSize);
    const Rect area = mapping.DestinationBounds().Intersect(work);
    if (area.Empty())
        return {};
    const int k = shadow ? shadowOffset : 0;
    const std::vector<RowExtent> rows = QuadRows(mapping, area, workSize);
    const auto clear = [&](Bitmap32& bitmap) {
        for (int y = area.Top; y < area.Bottom; ++y) {
            const RowExtent& row = rows[static_cast<std::size_t>(y)];
            if (!row.Empty())
                std::fill_n(bitmap.Row(y) + row.Left, row.Right - row.Left, platform::kTransparentBlack);
        }
    };

    // The face with its outline, and the shadow, warped through the same corners.
    clear(warped_);
    picture.SetDrawMode(platform::DrawMode::Opaque);
    picture.SetStretchFilter(filter);
    mapping.Transform(warped_, picture);
    if (shadow) {
        clear(shadow_);
        mapping.SetSourceRect(shadowMask.BoundsRect());
        mapping.Transform(shadow_, shadowMask);
    }

    // Through a read-back of the screen under each row: shadow, face, written back.
    const auto master = static_cast<std::uint32_t>(shadowAlpha);
    const int bottom = std::min(workSize, area.Bottom + k);
    for (int y = area.Top; y < bottom; ++y) {
        const RowExtent face = y < area.Bottom ? rows[static_cast<std::size_t>(y)] : RowExtent {};
        RowExtent dark;
        if (shadow && y - k >= area.Top && y - k < area.Bottom) {
            const RowExtent& from = rows[static_cast<std::size_t>(y - k)];
            if (!from.Empty())
                dark = {from.Left + k, std::min(workSize, from.Right + k)};
        }
        if (face.Empty() && dark.Empty())
            continue;
        const int left = face.Empty() ? dark.Left : dark.Empty() ? face.Left : std::min(face.Left, dark.Left);
        const int right = std::max(face.Empty() ? left : face.Right, dark.Empty() ? left : dark.Right);
        const Rect line {left, y, right, y + 1};
        back_.CopyFrom(left, y, screen, line.Offset(origin.X, origin.Y));
        ComposeRow(back_.Row(y), left, right, face.Empty() ? nullptr : warped_.Row(y), face,
            dark.Empty() ? nullptr : shadow_.Row(y - k), dark, k, master);
        back_.WriteTo(screen, origin.X + left, origin.Y + y, line);
    }
    return platform::Bounds(origin.X, origin.Y, workSize, workSize);
}

Rect TCardPainter::DrawCard(platform::Surface& screen, TPoint centre, TCardValue card, bool shadow,
    bool faceDown, const TCardPose& pose)
{
    if (!Loaded())
        return {};
    // Corners on the table, narrowed by the flip, turned about the centre.
    std::array<TPoint, 4> corners = CardCorners(centre, pose.FlipProgress);
    if (pose.Angle != 0.0f) {
        for (TPoint& corner : corners)
            corner = RotatePoint(corner, centre, pose.Angle);
    }
    return Paint(screen, deck_, DeckCell(card, faceDown), cardShadow_, corners, kCardWorkSize, shadow,
        pose.ShadowOffset > 0 ? pose.ShadowOffset : 1, kCardShadowAlpha, pose.Filter);
}

Rect TCardPainter::DrawChip(platform::Surface& screen, TPoint at, int chipIndex)
{
    if (!Loaded() || chipIndex < 1 || chipIndex > 6)
        return {};
    const std::array<TPoint, 4> corners {TPoint {at.X - kChipHalfSize, at.Y - kChipHalfSize},
        TPoint {at.X + kChipHalfSize, at.Y - kChipHalfSize},
        TPoint {at.X + kChipHalfSize, at.Y + kChipHalfSize},
        TPoint {at.X - kChipHalfSize, at.Y + kChipHalfSize}};
    return Paint(screen, chips_, ChipCell(chipIndex), chipShadow_, corners, kChipCell, true, 1, 255,
        platform::StretchFilter::Linear);
}

} // namespace korvella
