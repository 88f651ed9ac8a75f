// Card faces, pips, court figures and the back, drawn with cairo.
#include "assets/cardtable/DeckPicture.h"

#include "assets/cardtable/ArtKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

// Each card cell is 64 x 90; the deck picture is a grid of these cells, and both masks are exactly
// one cell.
constexpr int kCellW = 64;
constexpr int kCellH = 90;
// Corner radius shared by the face outline, the back outline and the card mask, so the mask's
// rounded edge matches the drawn edge.
constexpr double kCorner = 5.5;
constexpr double kPi = std::numbers::pi;

// Indexed by rank - 1, so rank 1 prints "2", rank 9 prints "10" and rank 13 prints "A"; only ranks
// 1..13 have an entry.
const std::array<std::string, 13> kIndexText {
    "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

struct TPip {
    double X;
    double Y;
};

// Pip places of the number cards 2..10 inside a 64 x 90 face.
std::vector<TPip> PipLayout(int value)
{
    // Three pip columns, 11 pixels either side of the centre x = 32, and three rows with mid = 45
    // at half the card's height.
    constexpr double l = 21;
    constexpr double c = 32;
    constexpr double r = 43;
    constexpr double top = 18;
    constexpr double bottom = 72;
    constexpr double mid = 45;
    // The column from 18 to 72 cut into thirds: third1 = 18 + 54 / 3 = 36 and third2 = 54, used by
    // the nine and the ten.
    const double third1 = top + (bottom - top) / 3;
    const double third2 = top + 2 * (bottom - top) / 3;
    switch (value) {
    case 2:
        return {{c, top}, {c, bottom}};
    case 3:
        return {{c, top}, {c, mid}, {c, bottom}};
    case 4:
        return {{l, top}, {r, top}, {l, bottom}, {r, bottom}};
    case 5:
        return {{l, top}, {r, top}, {c, mid}, {l, bottom}, {r, bottom}};
    case 6:
        return {{l, top}, {r, top}, {l, mid}, {r, mid}, {l, bottom}, {r, bottom}};
    case 7:
        return {{l, top}, {r, top}, {c, (top + mid) / 2}, {l, mid}, {r, mid}, {l, bottom}, {r, bottom}};
    case 8:
        return {{l, top}, {r, top}, {c, (top + mid) / 2}, {l, mid}, {r, mid}, {c, (mid + bottom) / 2},
            {l, bottom}, {r, bottom}};
    case 9:
        return {{l, top}, {r, top}, {l, third1}, {r, third1}, {c, mid}, {l, third2}, {r, third2}, {l, bottom},
            {r, bottom}};
    // Any value other than 2..9 falls here and gets the ten's layout; Face passes 2..10 only.
    default:
        return {{l, top}, {r, top}, {c, (top + third1) / 2}, {l, third1}, {r, third1}, {l, third2},
            {r, third2}, {c, (third2 + bottom) / 2}, {l, bottom}, {r, bottom}};
    }
}

// save/restore keeps the translation and the half-turn from reaching later drawing; the suit path
// is built around the new origin (x, y).
void Pip(cairo_t* cr, int suit, double x, double y, double size, bool upsideDown)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (upsideDown)
        cairo_rotate(cr, kPi);
    SuitPath(cr, suit, 0, 0, size);
    SetColour(cr, SuitColour(suit));
    cairo_fill(cr);
    cairo_restore(cr);
}

void FaceBlank(cairo_t* cr)
{
    // Ivory card with a thin grey edge, so overlapping cards stay apart.
    RoundedRectPath(cr, 0.5, 0.5, kCellW - 1, kCellH - 1, kCorner);
    // The diagonal gradient runs from near-white at the top left to a warmer grey at the bottom
    // right; fill_preserve keeps the path for the grey edge stroke.
    const TPattern paper = LinearGradient(0, 0, kCellW, kCellH);
    cairo_pattern_add_color_stop_rgb(paper.get(), 0, 1.0, 1.0, 0.985);
    cairo_pattern_add_color_stop_rgb(paper.get(), 1, 0.95, 0.945, 0.92);
    cairo_set_source(cr, paper.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, Rgb(0x9A9A9A));
    cairo_stroke(cr);
}

// The rank and a small suit in the top-left corner, and the same turned in the bottom-right.
void Indices(cairo_t* cr, const TFontFace& bold, int rank, int suit)
{
    // rank must be 1..13; Back (rank 14) never calls this, so the index stays inside the 13
    // entries.
    const std::string& text = kIndexText[static_cast<std::size_t>(rank - 1)];
    // On the second pass, translating to (64, 90) and rotating by pi maps (x, y) to (64 - x, 90 -
    // y), so the same corner drawing lands upside down in the bottom right.
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn == 1) {
            cairo_translate(cr, kCellW, kCellH);
            cairo_rotate(cr, kPi);
        }
        SetColour(cr, SuitColour(suit));
        // "10" is the only index with two characters, so only it gets 0.72 here instead of 1.0.
        CentredText(cr, bold, text, 7.5, 13.5, 12.5, text.size() > 1 ? 0.72 : 1.0);
        Pip(cr, suit, 7.5, 21, 8, false);
        cairo_restore(cr);
    }
}

// A court figure in the upper half (drawn again turned for the lower half): head, headwear by
// rank, robe in the suit's colours with gold trim, and the suit beside the head.
void CourtHalf(cairo_t* cr, int rank, int suit)
{
    // Court ranks are 10 (jack), 11 (queen) and 12 (king); the robe is red or blue by suit, and
    // only the queen gets the lighter hair.
    const TRgb robe = IsRedSuit(suit) ? Rgb(0xB3122E) : Rgb(0x1F3D8C);
    const TRgb trim = Rgb(0xE3B23C);
    const TRgb hair = rank == 11 ? Rgb(0x6B3E1E) : Rgb(0x3A2A1A);
    // Robe and shoulders.
    cairo_move_to(cr, 17, 45);
    cairo_curve_to(cr, 18, 37, 24, 35, 32, 34.5);
    cairo_curve_to(cr, 40, 35, 46, 37, 47, 45);
    cairo_close_path(cr);
    SetColour(cr, robe);
    cairo_fill(cr);
    // Collar.
    cairo_move_to(cr, 25, 35.5);
    cairo_line_to(cr, 32, 41);
    cairo_line_to(cr, 39, 35.5);
    cairo_set_line_width(cr, 2.2);
    SetColour(cr, trim);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 20, 42);
    cairo_line_to(cr, 44, 42);
    cairo_stroke(cr);
    // Hair and face.
    cairo_arc(cr, 32, 27, 6.6, 0, 2 * kPi);
    SetColour(cr, hair);
    cairo_fill(cr);
    cairo_arc(cr, 32, 28, 5.2, 0, 2 * kPi);
    SetColour(cr, Rgb(0xF2CFA5));
    cairo_fill(cr);
    SetColour(cr, Rgb(0x2A1A10));
    cairo_arc(cr, 30, 27.5, 0.7, 0, 2 * kPi);
    cairo_arc(cr, 34, 27.5, 0.7, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, 30.5, 30.8);
    cairo_curve_to(cr, 31.5, 31.6, 32.5, 31.6, 33.5, 30.8);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    // Drawn after the face so the beard covers the chin and mouth.
    if (rank == 12) { // the king's beard
        cairo_move_to(cr, 27.5, 29.5);
        cairo_curve_to(cr, 28, 35, 36, 35, 36.5, 29.5);
        cairo_curve_to(cr, 35, 33, 29, 33, 27.5, 29.5);
        SetColour(cr, Rgb(0x8A6A4A));
        cairo_fill(cr);
    }
    // Headwear.
    if (rank == 12) { // crown with five points
        cairo_move_to(cr, 25.5, 22.5);
        cairo_line_to(cr, 25, 14.5);
        cairo_line_to(cr, 28, 18.5);
        cairo_line_to(cr, 30, 13);
        cairo_line_to(cr, 32, 18);
        cairo_line_to(cr, 34, 13);
        cairo_line_to(cr, 36, 18.5);
        cairo_line_to(cr, 39, 14.5);
        cairo_line_to(cr, 38.5, 22.5);
        cairo_close_path(cr);
        SetColour(cr, trim);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.6);
        SetColour(cr, Rgb(0x7A5A10));
        cairo_stroke(cr);
        cairo_arc(cr, 32, 20.5, 1.1, 0, 2 * kPi);
        SetColour(cr, Rgb(0xC8102E));
        cairo_fill(cr);
    } else if (rank == 11) { // coronet of arches with a jewel
        cairo_move_to(cr, 26, 22.5);
        cairo_curve_to(cr, 26, 17, 29, 16, 32, 15.5);
        cairo_curve_to(cr, 35, 16, 38, 17, 38, 22.5);
        cairo_close_path(cr);
        SetColour(cr, trim);
        cairo_fill(cr);
        cairo_arc(cr, 32, 15, 1.6, 0, 2 * kPi);
        SetColour(cr, Rgb(0x2E8B57));
        cairo_fill(cr);
        SetColour(cr, Rgb(0xFFF4D0));
        for (double x : {28.5, 32.0, 35.5}) {
            cairo_arc(cr, x, 20.5, 0.8, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else { // the jack's cap with a feather
        cairo_move_to(cr, 24.5, 23);
        cairo_curve_to(cr, 25, 16.5, 39, 16.5, 40, 23);
        cairo_close_path(cr);
        SetColour(cr, robe);
        cairo_fill(cr);
        cairo_move_to(cr, 24.5, 23);
        cairo_line_to(cr, 40, 23);
        cairo_set_line_width(cr, 1.4);
        SetColour(cr, trim);
        cairo_stroke(cr);
        cairo_move_to(cr, 37, 19);
        cairo_curve_to(cr, 42, 12, 46, 11, 48, 10);
        cairo_curve_to(cr, 45, 14, 42, 17, 38, 20.5);
        cairo_close_path(cr);
        SetColour(cr, Rgb(0xF7F1E3));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.5);
        SetColour(cr, Rgb(0x888888));
        cairo_stroke(cr);
    }
    // Sceptre, flower or halberd along the side, in gold.
    cairo_set_line_width(cr, 1.3);
    SetColour(cr, trim);
    cairo_move_to(cr, 44, 44);
    cairo_line_to(cr, 44, 24);
    cairo_stroke(cr);
    if (rank == 12) {
        cairo_arc(cr, 44, 22.5, 1.8, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (rank == 11) {
        for (int petal = 0; petal < 5; ++petal) {
            // Five petals 72 degrees apart, each centred 1.9 pixels from (44, 22.5), then a red
            // centre over them.
            const double a = petal * 2 * kPi / 5;
            cairo_arc(cr, 44 + 1.9 * std::cos(a), 22.5 + 1.9 * std::sin(a), 1.2, 0, 2 * kPi);
            cairo_fill(cr);
        }
        SetColour(cr, Rgb(0xC8102E));
        cairo_arc(cr, 44, 22.5, 0.9, 0, 2 * kPi);
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, 44, 20);
        cairo_line_to(cr, 47, 24);
        cairo_line_to(cr, 44, 26);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The small suit symbol beside the head, drawn last so it lies over the robe.
    Pip(cr, suit, 19.5, 20, 9, false);
}

void CourtCard(cairo_t* cr, int rank, int suit)
{
    // The picture frame.
    cairo_rectangle(cr, 13.5, 9.5, 37, 71);
    // Vertical gradient lighter at both ends and darker at the middle, where the two halves meet.
    const TPattern ground = LinearGradient(0, 10, 0, 80);
    cairo_pattern_add_color_stop_rgb(ground.get(), 0, 1.0, 0.96, 0.84);
    cairo_pattern_add_color_stop_rgb(ground.get(), 0.5, 0.98, 0.9, 0.72);
    cairo_pattern_add_color_stop_rgb(ground.get(), 1, 1.0, 0.96, 0.84);
    cairo_set_source(cr, ground.get());
    cairo_fill(cr);
    // Each half is clipped to the 36 x 35 box from (14, 10); the rotated pass maps that box to
    // (14..50, 45..80), so the two halves tile the frame without overlap.
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn == 1) {
            cairo_translate(cr, kCellW, kCellH);
            cairo_rotate(cr, kPi);
        }
        cairo_rectangle(cr, 14, 10, 36, 35);
        cairo_clip(cr);
        CourtHalf(cr, rank, suit);
        cairo_restore(cr);
    }
    // The diagonal parting of the two halves and the frame line.
    cairo_move_to(cr, 14, 47);
    cairo_line_to(cr, 50, 43);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Rgb(0x7A5A10));
    cairo_stroke(cr);
    // The frame is stroked last so its edge lies over anything drawn at the picture's border.
    cairo_rectangle(cr, 13.5, 9.5, 37, 71);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, SuitColour(suit));
    cairo_stroke(cr);
}

void AceCard(cairo_t* cr, int suit)
{
    // Only the spade ace gets the gold ring and a slightly larger pip (24 against 22).
    if (suit == kSpades) {
        // The ace of spades carries the house's ornament around its pip.
        cairo_arc(cr, 32, 45, 17, 0, 2 * kPi);
        SetColour(cr, Rgb(0xE3B23C));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Sixteen dots, one every pi / 8 (22.5 degrees), sitting on the ring of radius 17.
        for (int i = 0; i < 16; ++i) {
            const double a = i * kPi / 8;
            cairo_arc(cr, 32 + 17 * std::cos(a), 45 + 17 * std::sin(a), 1.1, 0, 2 * kPi);
            cairo_fill(cr);
        }
        Pip(cr, suit, 32, 45, 24, false);
    } else {
        Pip(cr, suit, 32, 45, 22, false);
    }
}

// rank 1..9 are number cards with rank + 1 pips (rank 1 gives two), 10..12 are court cards and 13
// is the ace.
void Face(cairo_t* cr, const TFontFace& bold, int rank, int suit)
{
    FaceBlank(cr);
    if (rank <= 9) {
        // Pips whose centre lies below y = 46 are turned: the bottom row (72) and third2 (54)
        // flip, while the mid row (45) stays upright.
        for (const TPip& pip : PipLayout(rank + 1))
            Pip(cr, suit, pip.X, pip.Y, 11.5, pip.Y > 46);
    } else if (rank <= 12) {
        CourtCard(cr, rank, suit);
    } else {
        AceCard(cr, suit);
    }
    // The indices are drawn last, over the pips or picture.
    Indices(cr, bold, rank, suit);
}

void Back(cairo_t* cr, const TFontFace& bold)
{
    // A plain white card edge first; the red field is inset 4 pixels inside it.
    RoundedRectPath(cr, 0.5, 0.5, kCellW - 1, kCellH - 1, kCorner);
    SetColour(cr, Rgb(0xFBFBF7));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, Rgb(0x9A9A9A));
    cairo_stroke(cr);
    // A deep red field with a fine diamond lattice and a gold medallion.
    RoundedRectPath(cr, 4, 4, kCellW - 8, kCellH - 8, 3);
    SetColour(cr, Rgb(0x8E1020));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip to the red field keeps the lattice, whose lines span the whole cell, inside the
    // field; save/restore drops the clip afterwards.
    cairo_clip(cr);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Rgb(0xC23A4A));
    // Lines of slope +1 and -1 every 6 pixels; starting at -90 and running to 154 makes the
    // diagonals cover every corner of the 64 x 90 cell, and they are stroked once as one path.
    for (int i = -kCellH; i < kCellW + kCellH; i += 6) {
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i + kCellH, kCellH);
        cairo_move_to(cr, i, kCellH);
        cairo_line_to(cr, i + kCellH, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    RoundedRectPath(cr, 6.5, 6.5, kCellW - 13, kCellH - 13, 2);
    SetColour(cr, Rgb(0xF2D48A));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // The medallion is filled in the field colour first, hiding the lattice beneath it, then
    // ringed in gold.
    cairo_arc(cr, 32, 45, 12, 0, 2 * kPi);
    SetColour(cr, Rgb(0x8E1020));
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb(0xE3B23C));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    SetColour(cr, Rgb(0xF5DC96));
    CentredText(cr, bold, "K", 32, 51, 17);
}

// The coverage of a 64 x 90 rounded card at (x, y), 0..1, with a soft edge `soft` pixels wide.
double RoundedCoverage(double x, double y, double inset, double radius, double soft)
{
    // Corners of the inner rectangle that, widened by radius in every direction, gives the rounded
    // card outline.
    const double left = inset + radius;
    const double right = kCellW - inset - radius;
    const double top = inset + radius;
    const double bottom = kCellH - inset - radius;
    // dx and dy are how far the point lies past that inner rectangle on each axis, zero when it is
    // within it.
    const double dx = std::max({left - x, 0.0, x - right});
    const double dy = std::max({top - y, 0.0, y - bottom});
    // Example: at (0.5, 0.5) with inset 0 and radius 5.5, dx = dy = 5, hypot is 7.07, outside is
    // 1.57 and coverage clamps to 0; a point exactly on the outline gives 0.5.
    const double outside = std::hypot(dx, dy) - radius; // < 0 inside
    return std::clamp(0.5 - outside / soft, 0.0, 1.0);
}

// Each pixel is opaque grey with the same value in red, green and blue, so 0.85 strength at full
// coverage gives round(216.75) = 217.
TCairoCanvas GreyMask(double inset, double radius, double soft, double strength)
{
    TCairoCanvas mask(kCellW, kCellH);
    for (int y = 0; y < kCellH; ++y) {
        for (int x = 0; x < kCellW; ++x) {
            // Coverage is sampled at the pixel's centre, hence the 0.5 offsets.
            const double cover = RoundedCoverage(x + 0.5, y + 0.5, inset, radius, soft) * strength;
            const auto v = static_cast<std::uint32_t>(std::lround(cover * 255));
            mask.SetPixel(x, y, 0xFF000000u | v << 16 | v << 8 | v);
        }
    }
    return mask;
}

} // namespace

TCairoCanvas MakeDeckPicture(const TFontFace& bold)
{
    // 14 columns of 64 and 4 rows of 90 make 896 x 360.
    TCairoCanvas deck(14 * kCellW, 4 * kCellH);
    cairo_t* cr = deck.Context();
    // Outside the rounded corners the mask hides everything; keep it the paper's colour so
    // the JPEG has no dark fringe to bleed inward.
    cairo_set_source_rgb(cr, 0.97, 0.96, 0.94);
    cairo_paint(cr);
    // Rows are suits 1..4 and columns ranks 1..14; column 14 draws the back, so every row holds
    // one.
    for (int suit = 1; suit <= 4; ++suit) {
        for (int rank = 1; rank <= 14; ++rank) {
            // Each cell is translated to its own origin and clipped to 64 x 90, so a drawing never
            // spills into a neighbour and the transform resets for the next card.
            cairo_save(cr);
            cairo_translate(cr, (rank - 1) * kCellW, (suit - 1) * kCellH);
            cairo_rectangle(cr, 0, 0, kCellW, kCellH);
            cairo_clip(cr);
            if (rank == 14)
                Back(cr, bold);
            else
                Face(cr, bold, rank, suit);
            cairo_restore(cr);
        }
    }
    return deck;
}

TCairoCanvas MakeCardMask()
{
    // Full strength with a 1 pixel soft edge, giving about one pixel of anti-aliasing round the
    // card's exact outline.
    return GreyMask(0, kCorner, 1.0, 1.0);
}

TCairoCanvas MakeCardShadowMask()
{
    // Softer and a touch smaller than the card, so the shadow reads as lifted felt shade.
    return GreyMask(1.5, kCorner + 2, 5.0, 0.85);
}

} // namespace korvella
