// Made-up card table pictures.
#include "SyntheticPictures.h"

#include "games/cards/TCardPainter.h"
#include "games/cards/TCardTable.h"
#include "games/cards/TableLayout.h"

#include <cmath>

namespace korvella::testing
{

using platform::Bitmap32;
using platform::MakeColor32;

// The blue channel tells the cells apart: the back is 20, and faces start at 60 and step 3 per
// rank and 39 per suit. For example, {12, 3} gives 60 + 2 * 39 + 11 * 3 = 171, and the highest
// face, {13, 4}, gives 213, which still fits in a byte.
int SyntheticBlueOf(TCardValue card)
{
    if (card.Rank == kBackRank)
        return 20;
    return 60 + (card.Suit - 1) * 13 * 3 + (card.Rank - 1) * 3;
}

// u and v are source-pixel coordinates inside a cell. Over the 64 x 90 face that the painter test
// samples, red rises from 40 to 200 across the width and green from 30 to 210 down the height.
platform::Color32 SyntheticDeckColour(TCardValue card, double u, double v)
{
    const int r = static_cast<int>(std::lround(40 + u * 2.5));
    const int g = static_cast<int>(std::lround(30 + v * 2.0));
    return MakeColor32(r, g, SyntheticBlueOf(card));
}

std::map<std::string, Bitmap32, std::less<>> SyntheticPictures()
{
    std::map<std::string, Bitmap32, std::less<>> pictures;
    // The deck is 14 columns of ranks by 4 rows of suits. Column 14 of every row is drawn as the
    // back, with blue 20. Pixels are sampled at their centres, u + 0.5 and v + 0.5.
    Bitmap32 deck(14 * kCardCellWidth, 4 * kCardCellHeight);
    for (int suit = 1; suit <= 4; ++suit) {
        for (int rank = 1; rank <= 14; ++rank) {
            const TCardValue card {static_cast<std::uint8_t>(rank), static_cast<std::uint8_t>(suit)};
            const TCardValue drawn = rank == 14 ? kCardBack : card;
            for (int v = 0; v < kCardCellHeight; ++v) {
                for (int u = 0; u < kCardCellWidth; ++u)
                    deck.SetPixel((rank - 1) * kCardCellWidth + u, (suit - 1) * kCardCellHeight + v,
                        SyntheticDeckColour(drawn, u + 0.5, v + 0.5));
            }
        }
    }
    pictures.emplace(std::string(kDeckPicture), std::move(deck));
    // A fully white mask makes the whole cell count as card. The same picture serves as both the
    // card mask and the shadow mask.
    Bitmap32 white(kCardCellWidth, kCardCellHeight);
    white.Clear(0xFFFFFFFFu);
    pictures.emplace(std::string(kCardMaskPicture), white);
    pictures.emplace(std::string(kCardShadowPicture), white);
    // The strip is eight cells wide, but only chips 1 to 6 are filled. Their green, 40 times the
    // chip number, is what the chip drawing tests look for.
    Bitmap32 chips(8 * kChipCell, kChipCell);
    for (int c = 1; c <= 6; ++c)
        chips.FillRect(ChipCell(c), MakeColor32(200, 40 * c, 30));
    pictures.emplace(std::string(kChipsPicture), std::move(chips));
    // Black with a white disc of radius 19 centred at (20, 20); the same picture is used for both
    // the chip mask and the chip shadow.
    Bitmap32 disc(kChipCell, kChipCell);
    disc.Clear(platform::kOpaqueBlack);
    for (int y = 0; y < kChipCell; ++y) {
        for (int x = 0; x < kChipCell; ++x) {
            if (std::hypot(x + 0.5 - 20, y + 0.5 - 20) < 19)
                disc.SetPixel(x, y, 0xFFFFFFFFu);
        }
    }
    pictures.emplace(std::string(kChipMaskPicture), disc);
    pictures.emplace(std::string(kChipShadowPicture), disc);
    // The shoe and arrow are plain fills, and the arrow's mask is all white, so their exact shapes
    // matter to no test.
    Bitmap32 shoe(100, 80);
    shoe.Clear(MakeColor32(90, 50, 20));
    pictures.emplace(std::string(kShoePicture), std::move(shoe));
    Bitmap32 arrow(30, 40);
    arrow.Clear(MakeColor32(250, 200, 40));
    pictures.emplace(std::string(kArrowPicture), arrow);
    Bitmap32 arrowMask(30, 40);
    arrowMask.Clear(0xFFFFFFFFu);
    pictures.emplace(std::string(kArrowMaskPicture), std::move(arrowMask));

    // Panels: button n covers a 40 x 20 block at (n - 1) * 50 of a 400 x 60 picture; the hit
    // maps paint each block in its own colour.
    for (const TTableLayout* layout : {&BlackjackLayout(), &CaribbeanPokerLayout(), &WarLayout()}) {
        const TButtonPanelLayout& panel = layout->Panel;
        // Both pictures of button n fill the same block. The ".bmp" picture is bright yellow and
        // the "e.bmp" picture dark red, so a test can tell the two apart by red alone.
        for (int n = 1; n <= panel.Buttons; ++n) {
            const std::string stem = std::string(panel.PicturePrefix) + std::to_string(n);
            Bitmap32 hover(400, 60);
            hover.FillRect(platform::Bounds((n - 1) * 50, 0, 40, 20), MakeColor32(255, 255, 100));
            Bitmap32 enabled(400, 60);
            enabled.FillRect(platform::Bounds((n - 1) * 50, 0, 40, 20), MakeColor32(120, 20, 30));
            pictures.emplace(stem + ".bmp", std::move(hover));
            pictures.emplace(stem + "e.bmp", std::move(enabled));
        }
        Bitmap32 hitMap(400, 60);
        // The hit map always paints eight blocks, whatever panel.Buttons is. Each block has its
        // own red and green, (30n, 255 - 30n).
        for (int n = 1; n <= 8; ++n)
            hitMap.FillRect(platform::Bounds((n - 1) * 50, 0, 40, 20), MakeColor32(n * 30, 255 - n * 30, 7));
        // If layouts share a hit map name, insert_or_assign keeps the last one, whereas emplace
        // above keeps the first picture under a repeated button name.
        pictures.insert_or_assign(std::string(panel.HitMap), std::move(hitMap));
    }
    return pictures;
}

} // namespace korvella::testing
