// Casino chips, the shoe and the arrow, drawn with cairo.
#include "assets/cardtable/ChipPictures.h"

#include "assets/cardtable/ArtKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace korvella
{

namespace
{

// Side of the square cell, in pixels, holding one chip. The masks use the same size.
constexpr int kChip = 40;
constexpr double kPi = std::numbers::pi;

// Value is the printed label, Body the disc colour, Marks the colour of the edge inserts and
// dashed ring, and Ink the colour of the value on the pale centre.
struct TChipLook {
    const char* Value;
    std::uint32_t Body;
    std::uint32_t Marks;
    std::uint32_t Ink;
};

// The usual casino colours: white, red, blue, green, black and purple.
constexpr std::array<TChipLook, 6> kChipLooks {{
    {"1", 0xECECE6, 0x2C5AA0, 0x2C5AA0},
    {"5", 0xC0182A, 0xF4F0E6, 0xB01022},
    {"10", 0x1E4FB8, 0xF4F0E6, 0x1A3F90},
    {"25", 0x1C8A3E, 0xF4F0E6, 0x146A2E},
    {"100", 0x202020, 0xE3B23C, 0x202020},
    {"500", 0x6A2C91, 0xF2D48A, 0x5A2080},
}};

// Draws one chip in a 40 x 40 cell at the origin, so callers translate to the cell first.
void Chip(cairo_t* cr, const TFontFace& bold, const TChipLook& look)
{
    const double c = kChip / 2.0;
    // A radius of 19 in a 40 cell leaves a one-pixel margin around the body.
    const double r = 19.0;
    // Body.
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    SetColour(cr, Rgb(look.Body));
    cairo_fill(cr);
    // Six edge inserts, the casino's marks around the rim.
    SetColour(cr, Rgb(look.Marks));
    for (int i = 0; i < 6; ++i) {
        // The inserts centre on 30, 90, 150 ... degrees. Each spans ±0.22 radians (about 12.6
        // degrees) and is 5.5 pixels deep.
        const double a = i * kPi / 3 + kPi / 6;
        // A new sub-path keeps each insert from being joined to the previous one by a line, so all
        // six fill in one call.
        cairo_new_sub_path(cr);
        cairo_arc(cr, c, c, r, a - 0.22, a + 0.22);
        cairo_arc_negative(cr, c, c, r - 5.5, a + 0.22, a - 0.22);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    // The inlay: a dashed ring and a pale centre with the value.
    cairo_arc(cr, c, c, 12.5, 0, 2 * kPi);
    SetColour(cr, Rgb(look.Marks));
    cairo_set_line_width(cr, 1.2);
    const double dash[] = {2.0, 1.6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash is cleared so the later rim stroke is solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_arc(cr, c, c, 11, 0, 2 * kPi);
    SetColour(cr, Rgb(0xF7F3E8));
    cairo_fill(cr);
    SetColour(cr, Rgb(look.Ink));
    const std::string value = look.Value;
    // Three-character values such as "500" get size 10.5 and a 0.85 squeeze to fit the 11-radius
    // centre; shorter ones get 13.
    const double size = value.size() >= 3 ? 10.5 : 13.0;
    CentredText(cr, bold, value, c, c + size * 0.36, size, value.size() >= 3 ? 0.85 : 1.0);
    // A soft highlight across the top, and the rim's edge.
    const TPattern light = LinearGradient(0, 1, 0, kChip);
    cairo_pattern_add_color_stop_rgba(light.get(), 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(light.get(), 0.55, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(light.get(), 1, 0, 0, 0, 0.18);
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    cairo_set_source(cr, light.get());
    cairo_fill(cr);
    cairo_arc(cr, c, c, r - 0.4, 0, 2 * kPi);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Rgb(0x000000), 0.45);
    cairo_stroke(cr);
}

// Computes coverage per pixel from the signed distance d of the pixel centre to a circle centred
// at (20 + dx, 20 + dy), as clamp(0.5 - d / soft) times strength. The result is written as equal
// grey in r, g and b. For the chip mask, a pixel centre 18.5 from the centre gives d = -0.5, so
// 1.0 and 255, while one exactly on the edge gives 128.
TCairoCanvas DiscMask(double radius, double soft, double strength, double dx, double dy)
{
    TCairoCanvas mask(kChip, kChip);
    for (int y = 0; y < kChip; ++y) {
        for (int x = 0; x < kChip; ++x) {
            // The 20 is half of kChip, so the disc is centred in the cell.
            const double d = std::hypot(x + 0.5 - 20 - dx, y + 0.5 - 20 - dy) - radius;
            const double cover = std::clamp(0.5 - d / soft, 0.0, 1.0) * strength;
            const auto v = static_cast<std::uint32_t>(std::lround(cover * 255));
            mask.SetPixel(x, y, 0xFF000000u | v << 16 | v << 8 | v);
        }
    }
    return mask;
}

} // namespace

void DrawChipFace(cairo_t* cr, const TFontFace& bold, int chip)
{
    // Chips are numbered 1 to 6, matching the order of kChipLooks.
    Chip(cr, bold, kChipLooks[static_cast<std::size_t>(chip - 1)]);
}

std::uint32_t ChipBodyColour(int chip)
{
    return kChipLooks[static_cast<std::size_t>(chip - 1)].Body;
}

std::uint32_t ChipMarkColour(int chip)
{
    return kChipLooks[static_cast<std::size_t>(chip - 1)].Marks;
}

// The picture is eight cells wide. Chip n is drawn in cell n + 1, so chips 1 to 6 fill cells 2 to
// 7 (x 80 to 320) and cells 0 and 1 stay black.
TCairoCanvas MakeChipsPicture(const TFontFace& bold)
{
    TCairoCanvas chips(8 * kChip, kChip);
    cairo_t* cr = chips.Context();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (int index = 1; index <= 6; ++index) {
        cairo_save(cr);
        cairo_translate(cr, (index + 1) * kChip, 0);
        DrawChipFace(cr, bold, index);
        cairo_restore(cr);
    }
    return chips;
}

// A hard edge of about one pixel at radius 19, matching the body drawn by Chip.
TCairoCanvas MakeChipMask()
{
    return DiscMask(19.0, 1.0, 1.0, 0, 0);
}

// The shadow is slightly smaller, fades over 4 pixels at 75% strength and is shifted half a pixel
// down and right. A pixel centre 16.5 from that centre gives d = -2, so 0.5 + 0.5 = 1.0 times
// 0.75, about 191.
TCairoCanvas MakeChipShadowMask()
{
    return DiscMask(18.5, 4.0, 0.75, 0.5, 0.5);
}

// Drawn inside save and restore, so the translation to (x, y) does not leak to the caller. The
// wood fill covers the whole shoe-sized rectangle.
void DrawShoePlate(cairo_t* cr, double x, double y)
{
    // A dark wooden corner plate the shoe stands on, brass-edged towards the felt.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, kShoeWidth, kShoeHeight);
    const TPattern wood = LinearGradient(0, 0, kShoeWidth, kShoeHeight);
    cairo_pattern_add_color_stop_rgb(wood.get(), 0, 0.2, 0.11, 0.06);
    cairo_pattern_add_color_stop_rgb(wood.get(), 1, 0.1, 0.05, 0.02);
    cairo_set_source(cr, wood.get());
    cairo_fill(cr);
    // Grain across the plate, and an inner line a little in from the brass.
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Rgb(0x000000), 0.25);
    for (int i = 0; i < 12; ++i) {
        const double y0 = 6 + i * 9.5;
        cairo_move_to(cr, 0, y0);
        cairo_curve_to(cr, 40, y0 - 4, 90, y0 + 5, kShoeWidth, y0 - 2);
    }
    cairo_stroke(cr);
    // This rectangle starts at (7.5, -1) and is kShoeWidth wide, so its top and right edges fall
    // outside the plate. Only the left and bottom lines show.
    cairo_rectangle(cr, 7.5, -1, kShoeWidth, kShoeHeight - 7.5);
    SetColour(cr, Rgb(0xC9A24A), 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The 3-wide brass edge runs 1.5 in from the left and bottom so the whole stroke stays inside
    // the picture.
    cairo_move_to(cr, 1.5, 0);
    cairo_line_to(cr, 1.5, kShoeHeight - 1.5);
    cairo_line_to(cr, kShoeWidth, kShoeHeight - 1.5);
    cairo_set_line_width(cr, 3);
    SetColour(cr, Rgb(0xC9A24A));
    cairo_stroke(cr);
    cairo_restore(cr);
}

TCairoCanvas MakeShoePicture()
{
    // A dark wooden shoe with a brass lip, the top card showing its back at the mouth.
    TCairoCanvas shoe(kShoeWidth, kShoeHeight);
    cairo_t* cr = shoe.Context();
    // The plate covers the canvas, so no black paint is needed first. Each later part is painted
    // over the one before it.
    DrawShoePlate(cr, 0, 0);
    // Shadow on the plate.
    cairo_move_to(cr, 30, 108);
    cairo_line_to(cr, 154, 98);
    cairo_line_to(cr, 154, 30);
    cairo_line_to(cr, 52, 40);
    cairo_close_path(cr);
    SetColour(cr, Rgb(0x000000), 0.35);
    cairo_fill(cr);
    // Body: a box in perspective.
    cairo_move_to(cr, 22, 100);
    cairo_line_to(cr, 146, 90);
    cairo_line_to(cr, 150, 18);
    cairo_line_to(cr, 44, 26);
    cairo_close_path(cr);
    const TPattern wood = LinearGradient(0, 20, 0, 100);
    cairo_pattern_add_color_stop_rgb(wood.get(), 0, 0.36, 0.2, 0.1);
    cairo_pattern_add_color_stop_rgb(wood.get(), 1, 0.2, 0.1, 0.05);
    cairo_set_source(cr, wood.get());
    cairo_fill(cr);
    // Wood grain.
    SetColour(cr, Rgb(0x120804), 0.35);
    cairo_set_line_width(cr, 0.8);
    for (int i = 0; i < 9; ++i) {
        const double y = 32 + i * 7.5;
        // Each grain line starts 2.2 further left so the lines follow the body's slanted left
        // edge.
        cairo_move_to(cr, 44 - i * 2.2, y);
        cairo_curve_to(cr, 80, y - 3, 110, y + 2, 148, y - 7);
    }
    cairo_stroke(cr);
    // The slanted mouth with the top card's back.
    cairo_move_to(cr, 16, 104);
    cairo_line_to(cr, 52, 100);
    cairo_line_to(cr, 66, 30);
    cairo_line_to(cr, 36, 32);
    cairo_close_path(cr);
    SetColour(cr, Rgb(0x8E1020));
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb(0xF2F0EA));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // Brass lip and rim.
    cairo_set_line_width(cr, 3.0);
    SetColour(cr, Rgb(0xD4A73A));
    cairo_move_to(cr, 14, 106);
    cairo_line_to(cr, 146, 92);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 44, 26);
    cairo_line_to(cr, 150, 18);
    cairo_stroke(cr);
    return shoe;
}

namespace
{

// The picture and the mask share this path, so their outlines match.
void ArrowPath(cairo_t* cr)
{
    // A downward arrow 30 x 40, pointing at the box below it.
    cairo_move_to(cr, 9, 2);
    cairo_line_to(cr, 21, 2);
    cairo_line_to(cr, 21, 20);
    cairo_line_to(cr, 29, 20);
    cairo_line_to(cr, 15, 38);
    cairo_line_to(cr, 1, 20);
    cairo_line_to(cr, 9, 20);
    cairo_close_path(cr);
}

} // namespace

TCairoCanvas MakeArrowPicture()
{
    TCairoCanvas arrow(30, 40);
    cairo_t* cr = arrow.Context();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    ArrowPath(cr);
    // The gradient runs horizontally across the 30-wide arrow, pale on the left and deep gold on
    // the right.
    const TPattern gold = LinearGradient(0, 0, 30, 0);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0, 1.0, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0.5, 0.98, 0.78, 0.2);
    cairo_pattern_add_color_stop_rgb(gold.get(), 1, 0.75, 0.5, 0.08);
    cairo_set_source(cr, gold.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.4);
    SetColour(cr, Rgb(0x5A3A00));
    cairo_stroke(cr);
    return arrow;
}

// The mask fills and then strokes with the same 1.4 width, so it also covers the picture's outline
// stroke.
TCairoCanvas MakeArrowMask()
{
    TCairoCanvas mask(30, 40);
    cairo_t* cr = mask.Context();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    ArrowPath(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.4);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    return mask;
}

} // namespace korvella
