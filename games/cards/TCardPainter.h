// Draws cards and chips lying on the table: the deck cell warped into perspective through the
// card's projected corners, cut to shape by a mask, over a soft shadow.
#pragma once

#include "archive/names/TableEntries.h"
#include "games/cards/TablePlane.h"
#include "games/common/CardValue.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/ImageDecode.h"
#include "platform/video/ProjectiveTransformation.h"
#include "platform/video/Rect.h"
#include "platform/video/Surface.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace korvella
{

// The deck picture: 64 x 90 cells, rank r and suit s at ((r - 1) * 64, (s - 1) * 90), the back
// at (832, 0). Chips: 40 x 40 cells in one row, chip c at ((c + 1) * 40, 0).
inline constexpr int kCardCellWidth = 64;
inline constexpr int kCardCellHeight = 90;
inline constexpr int kCardBackX = 832;
inline constexpr int kCardWorkSize = 90;
inline constexpr int kChipCell = 40;
inline constexpr int kChipHalfSize = 16;
inline constexpr int kCardShadowAlpha = 150;

using TCardPictureReader = std::function<platform::DecodeResult(std::string_view entry)>;

// How the card being drawn is posed: turned about its centre, part way through a flip, lifted.
struct TCardPose {
    float Angle = 0; // degrees
    int FlipProgress = 0; // 0..200
    int ShadowOffset = 0; // pixels right and down; 0 or below means 1
    platform::StretchFilter Filter = platform::StretchFilter::Linear;
};

// The deck cell of a card: the back for rank 14, for a face-down card and for any value the
// deck has no face for.
platform::Rect DeckCell(TCardValue card, bool faceDown);
// The source rectangle of chip 1..6 in the chips picture.
platform::Rect ChipCell(int chipIndex);

class TCardPainter
{
public:
    // Loads the six pictures. On failure the painter holds nothing and the text names every
    // picture that could not be read; on success the text is empty.
    std::string Load(const TCardPictureReader& readPicture);
    // Takes pictures already decoded (tests and the benchmarks draw from made-up ones).
    void SetPictures(platform::Bitmap32 deck, platform::Bitmap32 cardMask, platform::Bitmap32 cardShadow,
        platform::Bitmap32 chips, platform::Bitmap32 chipMask, platform::Bitmap32 chipShadow);
    void Free();
    bool Loaded() const { return !deck_.Empty(); }

    // Draws one card centred at table point `centre` onto `screen` and returns the screen area
    // it redrew (a 90 x 90 square), empty when nothing was drawn.
    platform::Rect DrawCard(platform::Surface& screen, TPoint centre, TCardValue card, bool shadow,
        bool faceDown, const TCardPose& pose = {});
    // Draws chip 1..6 lying at table point `at`, always with its shadow.
    platform::Rect DrawChip(platform::Surface& screen, TPoint at, int chipIndex);

private:
    // The shared drawing of a card or a chip: `cell` of `picture` (its alpha the outline) warped
    // onto the corners, over `shadowMask` (black, alpha the shadow) warped likewise.
    platform::Rect Paint(platform::Surface& screen, platform::Bitmap32& picture, const platform::Rect& cell,
        const platform::Bitmap32& shadowMask, const std::array<TPoint, 4>& corners, int workSize, bool shadow,
        int shadowOffset, int shadowAlpha, platform::StretchFilter filter);

    // The deck and the chips with their outline masks in the alpha channel, and the shadows.
    platform::Bitmap32 deck_;
    platform::Bitmap32 chips_;
    platform::Bitmap32 cardShadow_;
    platform::Bitmap32 chipShadow_;
    // Work bitmaps, kept between calls so a frame allocates nothing.
    platform::Bitmap32 warped_;
    platform::Bitmap32 shadow_;
    platform::Bitmap32 back_;
};

} // namespace korvella
