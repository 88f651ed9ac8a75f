// The pictures on the reels and the strips made of them.
#include "assets/slotpix/SlotSymbols.h"

#include "assets/cardtable/ArtKit.h"
#include "games/machines/slot/SlotRules.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace korvella
{

namespace
{

constexpr double kPi = std::numbers::pi;

// Fills the current path with a radial shade: a small disc of `light` (inner radius 5% of `r`)
// around (cx, cy), fading to `dark` at radius `r`. The path is kept so the caller can stroke the
// same shape with Outline straight after.
void FillRadial(cairo_t* cr, double cx, double cy, double r, TRgb light, TRgb dark)
{
    TPattern shade(cairo_pattern_create_radial(cx, cy, r * 0.05, cx, cy, r));
    cairo_pattern_add_color_stop_rgb(shade.get(), 0, light.Red, light.Green, light.Blue);
    cairo_pattern_add_color_stop_rgb(shade.get(), 1, dark.Red, dark.Green, dark.Blue);
    cairo_set_source(cr, shade.get());
    cairo_fill_preserve(cr);
}

// Strokes the current path and consumes it. Round joins keep sharp turns, such as the lemon's tips
// and the bell's rim corners, from growing mitred spikes.
void Outline(cairo_t* cr, double width, TRgb colour)
{
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A bold red seven with a golden rim.
void Seven(cairo_t* cr, const TFontFace& bold, double size)
{
    // Save and restore keep the font, line width and join set here from reaching the caller's
    // context.
    cairo_save(cr);
    bold.Select(cr, size * 1.25);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "7", &extents);
    // Centres the glyph's ink box on the origin, not its pen position. For example, with x_bearing
    // 2 and width 20 the pen starts at x = -12, so the ink runs from -10 to 10.
    cairo_move_to(cr, -(extents.x_bearing + extents.width / 2), -(extents.y_bearing + extents.height / 2));
    cairo_text_path(cr, "7");
    // The wide dark stroke, then the narrower gold one, then the fill all use the same path. The
    // fill hides the inner halves of both strokes, so a gold band 0.045·size wide shows just
    // outside the outline, with a dark edge out to 0.08·size.
    cairo_set_line_width(cr, size * 0.16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, Rgb(0x3A1A00));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, size * 0.09);
    // The gradient spans -size/2..size/2 in the centred user space, so the shading follows the
    // symbol's height, not the font's.
    TPattern gold = LinearGradient(0, -size / 2, 0, size / 2);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0, 1.0, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(gold.get(), 1, 0.72, 0.48, 0.08);
    cairo_set_source(cr, gold.get());
    cairo_stroke_preserve(cr);
    TPattern red = LinearGradient(0, -size / 2, 0, size / 2);
    cairo_pattern_add_color_stop_rgb(red.get(), 0, 1.0, 0.30, 0.25);
    cairo_pattern_add_color_stop_rgb(red.get(), 0.55, 0.86, 0.04, 0.05);
    cairo_pattern_add_color_stop_rgb(red.get(), 1, 0.55, 0.0, 0.02);
    cairo_set_source(cr, red.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

// A golden bell with its clapper.
void Bell(cairo_t* cr, double size)
{
    const double h = size * 0.9;
    const double w = size * 0.85;
    cairo_save(cr);
    // The clapper below the rim.
    cairo_arc(cr, 0, h * 0.42, h * 0.1, 0, 2 * kPi);
    // The highlight centre sits up and to the left of the clapper, giving it a lit top-left side.
    FillRadial(cr, -h * 0.03, h * 0.39, h * 0.12, Rgb(0xFFF0B0), Rgb(0x8A5A00));
    Outline(cr, size * 0.025, Rgb(0x3A2200));
    // The body: a dome widening to a flared rim.
    cairo_move_to(cr, 0, -h * 0.5);
    // The right half runs from the crown down to the flared rim, a straight line closes the
    // bottom, and the mirrored curves return to the crown.
    cairo_curve_to(cr, w * 0.34, -h * 0.5, w * 0.34, -h * 0.12, w * 0.38, h * 0.12);
    cairo_curve_to(cr, w * 0.4, h * 0.26, w * 0.5, h * 0.3, w * 0.5, h * 0.36);
    cairo_line_to(cr, -w * 0.5, h * 0.36);
    cairo_curve_to(cr, -w * 0.5, h * 0.3, -w * 0.4, h * 0.26, -w * 0.38, h * 0.12);
    cairo_curve_to(cr, -w * 0.34, -h * 0.12, -w * 0.34, -h * 0.5, 0, -h * 0.5);
    cairo_close_path(cr);
    FillRadial(cr, -w * 0.15, -h * 0.2, h * 0.8, Rgb(0xFFF6C0), Rgb(0xB07800));
    Outline(cr, size * 0.035, Rgb(0x3A2200));
    // A band near the rim and the knob on top.
    cairo_move_to(cr, -w * 0.42, h * 0.24);
    cairo_curve_to(cr, -w * 0.2, h * 0.3, w * 0.2, h * 0.3, w * 0.42, h * 0.24);
    Outline(cr, size * 0.04, Rgb(0x8A5A00));
    // The knob's circle spans -0.62h..-0.48h, so it overlaps the dome's top at -0.5h and joins it.
    cairo_arc(cr, 0, -h * 0.55, h * 0.07, 0, 2 * kPi);
    FillRadial(cr, -h * 0.02, -h * 0.57, h * 0.08, Rgb(0xFFF0B0), Rgb(0x8A5A00));
    Outline(cr, size * 0.025, Rgb(0x3A2200));
    // A highlight down the dome.
    cairo_move_to(cr, -w * 0.2, -h * 0.32);
    cairo_curve_to(cr, -w * 0.26, -h * 0.1, -w * 0.27, h * 0.05, -w * 0.3, h * 0.16);
    SetColour(cr, Rgb(0xFFFFFF), 0.7);
    cairo_set_line_width(cr, size * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A black plate with "BAR" in gold.
void Bar(cairo_t* cr, const TFontFace& bold, double size)
{
    const double w = size * 1.35;
    const double h = size * 0.62;
    cairo_save(cr);
    // The plate is centred on the origin. The corner radius is 18% of its height.
    RoundedRectPath(cr, -w / 2, -h / 2, w, h, h * 0.18);
    TPattern plate = LinearGradient(0, -h / 2, 0, h / 2);
    cairo_pattern_add_color_stop_rgb(plate.get(), 0, 0.25, 0.25, 0.28);
    cairo_pattern_add_color_stop_rgb(plate.get(), 0.5, 0.05, 0.05, 0.06);
    cairo_pattern_add_color_stop_rgb(plate.get(), 1, 0.16, 0.16, 0.18);
    cairo_set_source(cr, plate.get());
    cairo_fill_preserve(cr);
    TPattern rim = LinearGradient(0, -h / 2, 0, h / 2);
    cairo_pattern_add_color_stop_rgb(rim.get(), 0, 1.0, 0.9, 0.5);
    cairo_pattern_add_color_stop_rgb(rim.get(), 1, 0.6, 0.4, 0.05);
    cairo_set_source(cr, rim.get());
    cairo_set_line_width(cr, size * 0.06);
    cairo_stroke(cr);
    bold.Select(cr, h * 0.78);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "BAR", &extents);
    // Squeezes the word sideways only when it is wider than 82% of the plate; it never stretches
    // it. For example, at size 55 the limit is about 60.9 px, so text 70 px wide gets a scale of
    // about 0.87.
    const double scale = std::min(1.0, (w * 0.82) / extents.width);
    // Scaling before move_to also scales the centring offset taken from the unscaled extents, so
    // the squeezed word stays centred. Only x is scaled, so the gold gradient below keeps its
    // height.
    cairo_scale(cr, scale, 1);
    cairo_move_to(cr, -(extents.x_bearing + extents.width / 2), -(extents.y_bearing + extents.height / 2));
    cairo_text_path(cr, "BAR");
    TPattern gold = LinearGradient(0, -h / 3, 0, h / 3);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0, 1.0, 0.95, 0.6);
    cairo_pattern_add_color_stop_rgb(gold.get(), 1, 0.85, 0.55, 0.05);
    cairo_set_source(cr, gold.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

// Two cherries on their stems with a leaf.
void Cherries(cairo_t* cr, double size)
{
    const double r = size * 0.22;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Stems from the two cherries up to one joint.
    for (const double x : {-size * 0.24, size * 0.2}) {
        cairo_move_to(cr, x, size * 0.18);
        cairo_curve_to(cr, x * 0.6, -size * 0.05, size * 0.02, -size * 0.25, size * 0.08, -size * 0.42);
        SetColour(cr, Rgb(0x3E6B12));
        cairo_set_line_width(cr, size * 0.055);
        cairo_stroke(cr);
    }
    // The leaf.
    cairo_move_to(cr, size * 0.08, -size * 0.42);
    cairo_curve_to(cr, size * 0.25, -size * 0.6, size * 0.45, -size * 0.48, size * 0.46, -size * 0.36);
    cairo_curve_to(cr, size * 0.32, -size * 0.3, size * 0.18, -size * 0.32, size * 0.08, -size * 0.42);
    FillRadial(cr, size * 0.25, -size * 0.45, size * 0.3, Rgb(0x9BE04A), Rgb(0x2E6A0A));
    Outline(cr, size * 0.02, Rgb(0x1B3A05));
    for (const double x : {-size * 0.24, size * 0.2}) {
        // The right cherry hangs 0.02·size lower, so the pair is not level.
        const double y = size * 0.27 + (x > 0 ? size * 0.02 : 0);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        FillRadial(cr, x - r * 0.35, y - r * 0.35, r * 1.1, Rgb(0xFF6A6A), Rgb(0x7A0010));
        Outline(cr, size * 0.03, Rgb(0x3A0008));
        // A small translucent white dot on each cherry's upper left makes a shine.
        cairo_arc(cr, x - r * 0.4, y - r * 0.4, r * 0.22, 0, 2 * kPi);
        SetColour(cr, Rgb(0xFFFFFF), 0.75);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A lemon, pointed at both ends.
void Lemon(cairo_t* cr, double size)
{
    const double w = size * 0.62;
    const double h = size * 0.4;
    cairo_save(cr);
    // Tilts the lemon by about 20 degrees. The save/restore around it keeps the tilt from reaching
    // the caller.
    cairo_rotate(cr, -0.35);
    // The two curves meet on the axis at ±w with no shared tangent, which makes the pointed ends.
    cairo_move_to(cr, -w, 0);
    cairo_curve_to(cr, -w * 0.8, -h * 1.3, w * 0.8, -h * 1.3, w, 0);
    cairo_curve_to(cr, w * 0.8, h * 1.3, -w * 0.8, h * 1.3, -w, 0);
    cairo_close_path(cr);
    FillRadial(cr, -w * 0.25, -h * 0.35, w * 1.1, Rgb(0xFFF7A0), Rgb(0xD9A800));
    Outline(cr, size * 0.035, Rgb(0x6A4A00));
    cairo_move_to(cr, -w * 0.45, -h * 0.45);
    cairo_curve_to(cr, -w * 0.2, -h * 0.7, w * 0.2, -h * 0.7, w * 0.4, -h * 0.5);
    SetColour(cr, Rgb(0xFFFFFF), 0.6);
    cairo_set_line_width(cr, size * 0.045);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Cairo's ARGB32 pixel parts.
std::uint32_t Channel(std::uint32_t pixel, int shift)
{
    // Shifts 0, 8, 16 and 24 give blue, green, red and alpha of cairo's native-endian ARGB32
    // pixel, whose colour is premultiplied by alpha.
    return (pixel >> shift) & 0xFF;
}

} // namespace

// Numbers 1..5 choose the picture; any other number draws nothing and leaves the context as it
// was.
void DrawSlotSymbol(cairo_t* cr, const TFontFace& bold, int symbol, double size)
{
    switch (symbol) {
    case 1:
        Seven(cr, bold, size);
        break;
    case 2:
        Bell(cr, size);
        break;
    case 3:
        Bar(cr, bold, size);
        break;
    case 4:
        Cherries(cr, size);
        break;
    case 5:
        Lemon(cr, size);
        break;
    default:
        break;
    }
}

TCairoCanvas PaintReelTexture(const TFontFace& bold, int reel)
{
    TCairoCanvas canvas(kReelTextureWidth, kReelTextureHeight);
    cairo_t* cr = canvas.Context();
    // Ivory across the reel, a little darker towards its edges, with a thin gold rim line each side.
    TPattern ivory = LinearGradient(0, 0, 0, kReelTextureHeight);
    cairo_pattern_add_color_stop_rgb(ivory.get(), 0, 0.80, 0.77, 0.70);
    cairo_pattern_add_color_stop_rgb(ivory.get(), 0.12, 0.98, 0.96, 0.90);
    cairo_pattern_add_color_stop_rgb(ivory.get(), 0.88, 0.98, 0.96, 0.90);
    cairo_pattern_add_color_stop_rgb(ivory.get(), 1, 0.80, 0.77, 0.70);
    cairo_set_source(cr, ivory.get());
    cairo_paint(cr);
    // The rim lines run the whole strip length, 6 px in from each edge.
    for (const double y : {6.0, kReelTextureHeight - 6.0}) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kReelTextureWidth, y);
        SetColour(cr, Rgb(0xB08A30));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    for (int position = 1; position <= kReelPositions; ++position) {
        // Reels are numbered from 1 here, but StripSymbol takes a 0-based reel.
        const int symbol = StripSymbol(reel - 1, position);
        if (symbol == kBlank)
            continue;
        // For a strip of 28 positions, position 1 lands at 1792·(0.25 + 1/28) = 512, and position
        // 28 at 2240, past the 1792-wide texture. That is why each symbol is drawn a second time
        // one width to the left: position 28 then also appears at 448, and position 21, centred
        // exactly on the seam at 1792, gets its other half at 0.
        const double centre = kReelTextureWidth * (0.25 + position / static_cast<double>(kReelPositions));
        // Drawn once more a strip's length away where a cell straddles the seam.
        for (const double x : {centre, centre - kReelTextureWidth}) {
            cairo_save(cr);
            cairo_translate(cr, x, kReelTextureHeight / 2.0);
            // The quarter turn lays the upright symbol along u, the reel's direction of travel.
            cairo_rotate(cr, kPi / 2);
            // 0.86 of the 64-pixel cell is about 55 px, which leaves a margin between neighbouring
            // pictures.
            DrawSlotSymbol(cr, bold, symbol, kReelTextureCell * 0.86);
            cairo_restore(cr);
        }
    }
    return canvas;
}

TCairoCanvas BlurReelTexture(const TCairoCanvas& sharp)
{
    // A box filter one and a half cells long along the turn, wrapping round the seam.
    constexpr int kLength = kReelTextureCell * 3 / 2;
    const TPixelView source = sharp.View();
    TCairoCanvas blurred(source.Width, source.Height);
    for (int y = 0; y < source.Height; ++y) {
        std::uint32_t sums[4] {};
        // The first window, for x = 0, covers k = -48..47 (96 pixels). Adding the width before the
        // modulo wraps the negative offsets to the strip's far end.
        for (int k = -kLength / 2; k < kLength - kLength / 2; ++k) {
            const std::uint32_t p = source.At((k + source.Width) % source.Width, y);
            for (int c = 0; c < 4; ++c)
                sums[c] += Channel(p, 8 * c);
        }
        // A running sum: after writing x, the pixel at x-48 leaves and the one at x+48 enters, so
        // x+1 averages x-47..x+48 with constant work per pixel. The blur runs only along x, the
        // reel's turn.
        for (int x = 0; x < source.Width; ++x) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= (sums[c] / kLength) << (8 * c);
            blurred.SetPixel(x, y, pixel);
            const std::uint32_t leaving = source.At((x - kLength / 2 + source.Width) % source.Width, y);
            const std::uint32_t coming = source.At((x + kLength - kLength / 2) % source.Width, y);
            for (int c = 0; c < 4; ++c)
                sums[c] = sums[c] - Channel(leaving, 8 * c) + Channel(coming, 8 * c);
        }
    }
    return blurred;
}

} // namespace korvella
