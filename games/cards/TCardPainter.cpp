// Card and chip drawing in perspective.
#include "games/cards/TCardPainter.h"

#include "games/cards/CardGeometry.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvella
{

using platform::Bitmap32;
using platform::Rect;

namespace
{

// The card's source rectangle is one pixel larger than its cell, so its far edges resample
// into the transparent margin instead of ending abruptly.
constexpr Rect kCardSource {0, 0, kCardCellWidth + 1, kCardCellHeight + 1};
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

void TCardPainter::SetPictures(Bitmap32 deck, Bitmap32 cardMask, Bitmap32 cardShadow, Bitmap32 chips,
    Bitmap32 chipMask, Bitmap32 chipShadow)
{
    deck_ = std::move(deck);
    cardMask_ = std::move(cardMask);
    cardShadow_ = std::move(cardShadow);
    chips_ = std::move(chips);
    chipMask_ = std::move(chipMask);
    chipShadow_ = std::move(chipShadow);
}

void TCardPainter::Free()
{
    *this = TCardPainter();
}

void TCardPainter::Warp(
    Bitmap32& into, const Bitmap32& source, const platform::ProjectiveTransformation& mapping)
{
    into.Clear(platform::kOpaqueBlack);
    mapping.Transform(into, source);
}

Rect TCardPainter::DrawCard(platform::Surface& screen, TPoint centre, TCardValue card, bool shadow,
    bool faceDown, const TCardPose& pose)
{
    if (!Loaded())
        return {};
    // 1-2. The deck cell on a black card-sized bitmap.
    source_.SetSize(kCardSource.Width(), kCardSource.Height());
    source_.SetDrawMode(platform::DrawMode::Opaque);
    source_.CopyFrom(0, 0, deck_, DeckCell(card, faceDown));
    source_.SetStretchFilter(pose.Filter);

    // 3-6. Corners on the table, narrowed by the flip, turned, projected.
    std::array<TPoint, 4> corners = CardCorners(centre, pose.FlipProgress);
    if (pose.Angle != 0.0f) {
        for (TPoint& corner : corners)
            corner = RotatePoint(corner, centre, pose.Angle);
    }
    platform::ProjectiveTransformation mapping;
    const TPoint origin = MapCorners(mapping, corners, kCardSource);
    if (!mapping.Valid())
        return {};

    // 7. The warped face, cut to the card's rounded shape by the warped mask.
    warped_.SetSize(kCardWorkSize, kCardWorkSize);
    mask_.SetSize(kCardWorkSize, kCardWorkSize);
    Warp(warped_, source_, mapping);
    source_.CopyFrom(0, 0, cardMask_, cardMask_.BoundsRect());
    Warp(mask_, source_, mapping);
    warped_.AlphaFromIntensity(mask_);
    warped_.SetDrawMode(platform::DrawMode::Blend);
    warped_.SetMasterAlpha(255);

    // 8. The shadow: black, shaped by the warped shadow mask.
    if (shadow) {
        shadow_.SetSize(kCardWorkSize, kCardWorkSize);
        source_.CopyFrom(0, 0, cardShadow_, cardShadow_.BoundsRect());
        Warp(mask_, source_, mapping);
        shadow_.AlphaFromIntensity(mask_);
        shadow_.SetDrawMode(platform::DrawMode::Blend);
        shadow_.SetMasterAlpha(kCardShadowAlpha);
    }

    // 9. Through one read-back of the screen area: shadow, card, write back.
    const Rect area = platform::Bounds(origin.X, origin.Y, kCardWorkSize, kCardWorkSize);
    mask_.ReadFrom(screen, area);
    if (shadow) {
        const int k = pose.ShadowOffset > 0 ? pose.ShadowOffset : 1;
        shadow_.DrawTo(mask_, k, k);
    }
    warped_.DrawTo(mask_, 0, 0);
    mask_.WriteTo(screen, area.Left, area.Top);
    return area;
}

Rect TCardPainter::DrawChip(platform::Surface& screen, TPoint at, int chipIndex)
{
    if (!Loaded() || chipIndex < 1 || chipIndex > 6)
        return {};
    source_.SetSize(kChipCell, kChipCell);
    source_.SetDrawMode(platform::DrawMode::Opaque);
    source_.CopyFrom(0, 0, chips_, ChipCell(chipIndex));
    source_.SetStretchFilter(platform::StretchFilter::Linear);

    const std::array<TPoint, 4> corners {TPoint {at.X - kChipHalfSize, at.Y - kChipHalfSize},
        TPoint {at.X + kChipHalfSize, at.Y - kChipHalfSize},
        TPoint {at.X + kChipHalfSize, at.Y + kChipHalfSize},
        TPoint {at.X - kChipHalfSize, at.Y + kChipHalfSize}};
    platform::ProjectiveTransformation mapping;
    const TPoint origin = MapCorners(mapping, corners, kChipSource);
    if (!mapping.Valid())
        return {};

    warped_.SetSize(kChipCell, kChipCell);
    mask_.SetSize(kChipCell, kChipCell);
    shadow_.SetSize(kChipCell, kChipCell);
    Warp(warped_, source_, mapping);
    source_.CopyFrom(0, 0, chipMask_, chipMask_.BoundsRect());
    Warp(mask_, source_, mapping);
    warped_.AlphaFromIntensity(mask_);
    warped_.SetDrawMode(platform::DrawMode::Blend);
    warped_.SetMasterAlpha(255);
    source_.CopyFrom(0, 0, chipShadow_, chipShadow_.BoundsRect());
    Warp(mask_, source_, mapping);
    shadow_.AlphaFromIntensity(mask_);
    shadow_.SetDrawMode(platform::DrawMode::Blend);
    shadow_.SetMasterAlpha(255);

    const Rect area = platform::Bounds(origin.X, origin.Y, kChipCell, kChipCell);
    mask_.ReadFrom(screen, area);
    shadow_.DrawTo(mask_, 1, 1);
    warped_.DrawTo(mask_, 0, 0);
    mask_.WriteTo(screen, area.Left, area.Top);
    return area;
}

} // namespace korvella
