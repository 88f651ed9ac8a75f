// Drawing the title screen's pictures.
#include "assets/lobbypix/TitlePictures.h"

#include "assets/lobbypix/LobbyPaint.h"

#include <cmath>
#include <numbers>

namespace korvella::lobbypix
{

namespace
{

// Draws the title screen's pictures, each on a new canvas of its own fixed size. Several are built
// to fit together: the top bar leaves a fuchsia window exactly where the menu bar lies, and the
// logos are drawn once on transparency and then flattened onto a key colour. TitleStill reuses the
// same drawing functions to compose one full-screen picture, so a change to any part shows there
// as well. Some canvases stack several looks of one control side by side or one above another.
constexpr double kPi = std::numbers::pi;

void GoldFrame(cairo_t* cr, double x, double y, double w, double h, double width)
{
    cairo_set_line_width(cr, width);
    // The gold gradient spans the frame's own height, so its top and bottom edges take different
    // shades.
    SetGoldSource(cr, y, y + h);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
}

} // namespace

TCairoCanvas MainBackground(const TFontFace& face, const TPictureWords& words)
{
    TCairoCanvas canvas(800, 546);
    cairo_t* cr = canvas.Context();
    VerticalGradient(cr, 0, 0, 800, 546, kNavy, kMidnight);
    // An art-deco lattice of thin gold diamonds, barely there.
    cairo_set_line_width(cr, 1);
    SetColour(cr, kGold, 0.06);
    // Fifty pairs of lines run from x = -600 to 772, spaced 28 apart. Each crosses 546 across for
    // 546 down, so every line runs at 45 degrees, and those starting left of the canvas still
    // cross it. One stroke draws the whole lattice.
    for (int i = -600; i < 800; i += 28) {
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i + 546, 546);
        cairo_move_to(cr, i + 546, 0);
        cairo_line_to(cr, i, 546);
    }
    cairo_stroke(cr);
    // A warm light behind the logos.
    cairo_pattern_t* glow = cairo_pattern_create_radial(155, 170, 10, 155, 170, 230);
    cairo_pattern_add_color_stop_rgba(glow, 0, kGold.Red, kGold.Green, kGold.Blue, 0.28);
    cairo_pattern_add_color_stop_rgba(glow, 1, kGold.Red, kGold.Green, kGold.Blue, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Stars in the night sky of the left column.
    const double stars[][3] = {{40, 330, 3}, {260, 318, 2.5}, {90, 372, 2}, {262, 372, 3.5}, {150, 352, 2},
        {30, 420, 2.5}, {280, 430, 2}, {120, 418, 1.8}};
    SetColour(cr, kPaleGold, 0.8);
    for (const auto& star : stars)
        Star(cr, star[0], star[1], star[2]);
    // The four suits in a row, a quiet emblem under the logo.
    const int suits[] = {0, 1, 3, 2};
    // The suits go spade, heart, club, diamond, and the colours alternate gold and red by
    // position, so red lands on the two red suits. Their centres are at x 95, 133, 171 and 209.
    for (int i = 0; i < 4; ++i) {
        SetColour(cr, i % 2 == 0 ? kGold : kCardRed, 0.85);
        Suit(cr, suits[i], 95 + i * 38, 400, 22);
    }
    // The content area's frame (the pages sit at 312, 13 in this picture, 470 x 445). Its left
    // side keeps clear of the language flag, which stands at (278, 443) to (303, 457) here.
    SetColour(cr, kMidnight);
    // The frame's inside is painted midnight first so that the lattice and glow don't show behind
    // the pages. The 2-wide outer frame and 1-wide inner frame sit on half-pixel coordinates.
    cairo_rectangle(cr, 308, 9, 478, 453);
    cairo_fill(cr);
    GoldFrame(cr, 307.5, 6.5, 481, 458, 2);
    GoldFrame(cr, 310.5, 10.5, 474, 450, 1);
    // The bottom band with the balance box, the music switch and the language flag.
    VerticalGradient(cr, 0, 474, 800, 72, {0.10, 0.02, 0.05}, {0.02, 0.01, 0.02});
    // A 3-row gold strip starting at row 472 overlaps the top of the band, which fills rows
    // 474..545 down to the canvas bottom.
    SetGoldSource(cr, 472, 476);
    cairo_rectangle(cr, 0, 472, 800, 3);
    cairo_fill(cr);
    SetColour(cr, kGold, 0.75);
    face.Select(cr, 12);
    cairo_move_to(cr, 330, 520);
    cairo_show_text(cr, words.Footer);
    return canvas;
}

TCairoCanvas TopBar(const TFontFace&)
{
    // 27 rows of bar, then the sides of the menu row with a fuchsia window the menu shows through.
    TCairoCanvas canvas(800, 54);
    cairo_t* cr = canvas.Context();
    // The canvas is painted fuchsia first. Whatever the later fills leave untouched, rows 27..53
    // between x 5 and 795, stays fuchsia and forms the window; that window is 790 wide, the same
    // as the menu bar.
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    VerticalGradient(cr, 0, 27, 5, 27, {0.07, 0.01, 0.03}, kMidnight);
    VerticalGradient(cr, 795, 27, 5, 27, {0.07, 0.01, 0.03}, kMidnight);
    VerticalGradient(cr, 0, 0, 800, 27, {0.20, 0.02, 0.06}, {0.07, 0.01, 0.03});
    SetGoldSource(cr, 24, 27);
    cairo_rectangle(cr, 0, 24, 800, 3);
    cairo_fill(cr);
    SetColour(cr, kPaleGold, 0.9);
    // Stars every 96 pixels from x 12: nine of them, the last at 780.
    for (int x = 12; x < 800; x += 96)
        Star(cr, x, 12, 2.2);
    return canvas;
}

TCairoCanvas MenuBar()
{
    TCairoCanvas canvas(790, 27);
    cairo_t* cr = canvas.Context();
    VerticalGradient(cr, 0, 0, 790, 27, {0.04, 0.03, 0.06}, {0.0, 0.0, 0.02});
    GoldFrame(cr, 0.5, 0.5, 789, 26, 1);
    return canvas;
}

// The logos on a transparent canvas; the archive's copies are flattened onto fuchsia.
TCairoCanvas LargeLogoArt(const TFontFace& face, const TPictureWords& words)
{
    TCairoCanvas canvas(290, 300);
    cairo_t* cr = canvas.Context();
    const double cx = 145;
    const double cy = 160;
    // Sun rays behind the medallion.
    for (int i = 0; i < 24; ++i) {
        // All 24 wedges, 15 degrees apart, each ±0.06 radians wide and reaching out to radius 128,
        // go into one path that is filled once.
        const double a = i * kPi / 12;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 128 * std::cos(a - 0.06), cy + 128 * std::sin(a - 0.06));
        cairo_line_to(cr, cx + 128 * std::cos(a + 0.06), cy + 128 * std::sin(a + 0.06));
        cairo_close_path(cr);
    }
    SetColour(cr, kGold, 0.9);
    cairo_fill(cr);
    // The medallion: a gold ring around a burgundy field.
    SetGoldSource(cr, cy - 100, cy + 100);
    cairo_arc(cr, cx, cy, 100, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_t* field = cairo_pattern_create_radial(cx - 20, cy - 30, 5, cx, cy, 90);
    cairo_pattern_add_color_stop_rgb(field, 0, 0.62, 0.08, 0.14);
    cairo_pattern_add_color_stop_rgb(field, 1, 0.20, 0.01, 0.05);
    cairo_set_source(cr, field);
    cairo_arc(cr, cx, cy, 88, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(field);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, kPaleGold, 0.8);
    cairo_arc(cr, cx, cy, 82, 0, 2 * kPi);
    cairo_stroke(cr);
    // A crowned spade.
    SetGoldSource(cr, cy - 60, cy + 50);
    Suit(cr, 0, cx, cy + 8, 92);
    cairo_move_to(cr, cx - 30, cy - 42);
    cairo_line_to(cr, cx - 34, cy - 70);
    cairo_line_to(cr, cx - 16, cy - 54);
    cairo_line_to(cr, cx, cy - 76);
    cairo_line_to(cr, cx + 16, cy - 54);
    cairo_line_to(cr, cx + 34, cy - 70);
    cairo_line_to(cr, cx + 30, cy - 42);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, kPaleGold);
    // Three stars at x offsets -50, 0 and 50; the outer two sit 8 higher, at y 222 against 230.
    for (int i = -1; i <= 1; ++i)
        Star(cr, cx + i * 50, cy + 70 - std::abs(i) * 8, 5);
    GoldText(cr, face, 26, words.OnlineCasino, cx, 292);
    return canvas;
}

TCairoCanvas SmallLogoArt(const TFontFace& face)
{
    TCairoCanvas canvas(300, 40);
    GoldText(canvas.Context(), face, 36, "KORVELLA", 150, 35);
    return canvas;
}

TCairoCanvas LargeLogo(const TFontFace& face, const TPictureWords& words)
{
    TCairoCanvas canvas = LargeLogoArt(face, words);
    FlattenOnKey(canvas, kFuchsia);
    return canvas;
}

TCairoCanvas SmallLogo(const TFontFace& face)
{
    TCairoCanvas canvas = SmallLogoArt(face);
    FlattenOnKey(canvas, kFuchsia);
    return canvas;
}

TCairoCanvas Flags()
{
    TCairoCanvas canvas(52, 15);
    cairo_t* cr = canvas.Context();
    // Russian: white, blue, red.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, 26, 5);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0.22, 0.65);
    cairo_rectangle(cr, 0, 5, 26, 5);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.84, 0.17, 0.12);
    cairo_rectangle(cr, 0, 10, 26, 5);
    cairo_fill(cr);
    // English: the Union flag, simplified to what 26 x 15 pixels can show.
    cairo_save(cr);
    // Clipping to the right half keeps the 3-wide diagonals off the Russian stripes. The white
    // diagonals go first with thinner red ones over them, then the cross: white 6 wide at x 36..42
    // and y 5..10, with red 3 wide down the middle of each arm.
    cairo_rectangle(cr, 26, 0, 26, 15);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.0, 0.14, 0.49);
    cairo_paint(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 26, 0);
    cairo_line_to(cr, 52, 15);
    cairo_move_to(cr, 52, 0);
    cairo_line_to(cr, 26, 15);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.78, 0.06, 0.18);
    cairo_move_to(cr, 26, 0);
    cairo_line_to(cr, 52, 15);
    cairo_move_to(cr, 52, 0);
    cairo_line_to(cr, 26, 15);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 36, 0, 6, 15);
    cairo_rectangle(cr, 26, 5, 26, 5);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.78, 0.06, 0.18);
    cairo_rectangle(cr, 37.5, 0, 3, 15);
    cairo_rectangle(cr, 26, 6, 26, 3);
    cairo_fill(cr);
    cairo_restore(cr);
    return canvas;
}

TCairoCanvas MusicSwitch()
{
    TCairoCanvas canvas(24, 15);
    cairo_t* cr = canvas.Context();
    // Two looks 12 pixels wide sit side by side: the speaker with sound waves at x 0, and the
    // speaker with a red cross at x 12.
    for (int look = 0; look < 2; ++look) {
        const double x = look * 12;
        SetGoldSource(cr, 2, 13);
        cairo_move_to(cr, x + 1, 5);
        cairo_line_to(cr, x + 4, 5);
        cairo_line_to(cr, x + 7.5, 1.5);
        cairo_line_to(cr, x + 7.5, 13.5);
        cairo_line_to(cr, x + 4, 10);
        cairo_line_to(cr, x + 1, 10);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.2);
        if (look == 0) {
            SetColour(cr, kPaleGold);
            cairo_arc(cr, x + 7.5, 7.5, 2.5, -0.9, 0.9);
            cairo_stroke(cr);
            cairo_arc(cr, x + 7.5, 7.5, 4.2, -0.9, 0.9);
            cairo_stroke(cr);
        } else {
            cairo_set_source_rgb(cr, 0.95, 0.2, 0.2);
            cairo_move_to(cr, x + 8.5, 4.5);
            cairo_line_to(cr, x + 11.5, 10.5);
            cairo_move_to(cr, x + 11.5, 4.5);
            cairo_line_to(cr, x + 8.5, 10.5);
            cairo_stroke(cr);
        }
    }
    // Keyed on black: the see-through areas become black, and drawn pixels that would reduce to
    // black are nudged off it.
    FlattenOnKey(canvas, 0x000000);
    return canvas;
}

TCairoCanvas ExitButton(const TFontFace& face, bool lit, bool mask)
{
    TCairoCanvas canvas(63, 30);
    cairo_t* cr = canvas.Context();
    // The mask uses the same rounded rectangle as the button face, white on black, so it follows
    // the drawn button's outline exactly.
    if (mask) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        RoundedRect(cr, 1, 1, 61, 28, 8);
        cairo_fill(cr);
        return canvas;
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // Lit and unlit swap roles: lit has a gold face, a pale edge and burgundy text, while unlit
    // has a burgundy face, a gold edge and pale text.
    if (lit) {
        SetGoldSource(cr, 1, 29);
    } else {
        cairo_pattern_t* face_fill = cairo_pattern_create_linear(0, 1, 0, 29);
        cairo_pattern_add_color_stop_rgb(face_fill, 0, 0.55, 0.08, 0.14);
        cairo_pattern_add_color_stop_rgb(face_fill, 1, 0.22, 0.02, 0.06);
        cairo_set_source(cr, face_fill);
        cairo_pattern_destroy(face_fill);
    }
    RoundedRect(cr, 1, 1, 61, 28, 8);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    if (lit)
        SetColour(cr, kPaleGold);
    else
        SetGoldSource(cr, 1, 29);
    cairo_stroke(cr);
    SetColour(cr, lit ? kBurgundy : kPaleGold);
    CentredText(cr, face, 14, "EXIT", 31.5, 20);
    return canvas;
}

TCairoCanvas EditField()
{
    TCairoCanvas canvas(160, 20);
    cairo_t* cr = canvas.Context();
    VerticalGradient(cr, 0, 0, 160, 20, {0.02, 0.02, 0.06}, {0.08, 0.09, 0.18});
    GoldFrame(cr, 0.5, 0.5, 159, 19, 1);
    return canvas;
}

TCairoCanvas PageButton()
{
    TCairoCanvas canvas(97, 66);
    cairo_t* cr = canvas.Context();
    const TRgb tops[3] = {{0.50, 0.07, 0.13}, {0.70, 0.12, 0.18}, {0.22, 0.02, 0.06}};
    const TRgb bottoms[3] = {{0.22, 0.02, 0.06}, {0.38, 0.05, 0.10}, {0.45, 0.06, 0.12}};
    // Three 22-row looks are stacked in one 97 x 66 canvas. The middle one gets a 2-wide pale edge
    // on a rectangle one pixel further in, so the wider line still stays inside its 22 rows; the
    // other two get a 1-wide gold edge.
    for (int row = 0; row < 3; ++row) {
        const double y = row * 22;
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + 22);
        cairo_pattern_add_color_stop_rgb(fill, 0, tops[row].Red, tops[row].Green, tops[row].Blue);
        cairo_pattern_add_color_stop_rgb(fill, 1, bottoms[row].Red, bottoms[row].Green, bottoms[row].Blue);
        cairo_set_source(cr, fill);
        cairo_rectangle(cr, 0, y, 97, 22);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
        cairo_set_line_width(cr, row == 1 ? 2 : 1);
        SetGoldSource(cr, y, y + 22);
        if (row == 1)
            SetColour(cr, kPaleGold);
        cairo_rectangle(cr, 0.5 + (row == 1 ? 0.5 : 0), y + 0.5 + (row == 1 ? 0.5 : 0),
            96 - (row == 1 ? 1 : 0), 21 - (row == 1 ? 1 : 0));
        cairo_stroke(cr);
    }
    return canvas;
}

TCairoCanvas TitleStill(const TFontFace& face)
{
    TCairoCanvas canvas(800, 600);
    cairo_t* cr = canvas.Context();
    // Pastes a part's surface with its top-left corner at (x, y). Each part is a temporary that
    // lives until the end of the call, which is long enough for the paint.
    const auto put = [cr](const TCairoCanvas& part, double x, double y) {
        cairo_set_source_surface(cr, part.Surface(), x, y);
        cairo_paint(cr);
    };
    // The menu bar goes at (5, 27), where the top bar's window is. The main background starts at
    // row 54, below both bars.
    put(MenuBar(), 5, 27);
    put(MainBackground(face, kEnglishWords), 0, 54);
    // Only the top bar's first 27 rows are pasted: its lower rows include the fuchsia window,
    // which would otherwise cover the menu bar.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 800, 27);
    cairo_clip(cr);
    put(TopBar(face), 0, 0);
    cairo_restore(cr);
    // The unflattened art is used here so its soft edges blend over the background instead of
    // showing the key colour.
    put(LargeLogoArt(face, kEnglishWords), 11, 60);
    put(SmallLogoArt(face), 5, 54);
    return canvas;
}

} // namespace korvella::lobbypix
