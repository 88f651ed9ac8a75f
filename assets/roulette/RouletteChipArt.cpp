// Chips, ring, marker and box glow of the roulette table, drawn with cairo.
#include "assets/roulette/RouletteChipArt.h"

#include "assets/cardtable/ArtKit.h"
#include "assets/cardtable/ChipPictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvella
{

namespace
{

constexpr double kPi = std::numbers::pi;
// The chip's face seen at the table's slant, and the height of its rim below the face.
constexpr double kFaceRadiusX = 13.5;
constexpr double kFaceRadiusY = 7.6;
constexpr double kRimHeight = 4.0;
// The face's centre sits this far above the picture's centre, so the rim ends near the picture's bottom.
constexpr double kFaceLift = 2.6;
// The chip face drawn by the card tables is this wide.
constexpr double kFlatChip = 40;

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// The rim: the lower half of the face's outline swept down by the rim's height, in the body colour with the
// chip's edge marks where they face the viewer.
void Rim(cairo_t* cr, int chip, double cx, double cy)
{
    const TRgb body = Rgb(ChipBodyColour(chip));
    auto band = [&](double a0, double a1) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + kFaceRadiusX * std::cos(a0), cy + kFaceRadiusY * std::sin(a0));
        for (int i = 1; i <= 16; ++i) {
            const double a = a0 + (a1 - a0) * i / 16;
            cairo_line_to(cr, cx + kFaceRadiusX * std::cos(a), cy + kFaceRadiusY * std::sin(a));
        }
        for (int i = 16; i >= 0; --i) {
            const double a = a0 + (a1 - a0) * i / 16;
            cairo_line_to(cr, cx + kFaceRadiusX * std::cos(a), cy + kRimHeight + kFaceRadiusY * std::sin(a));
        }
        cairo_close_path(cr);
    };
    band(0, kPi);
    const TPattern shade = LinearGradient(cx - kFaceRadiusX, 0, cx + kFaceRadiusX, 0);
    cairo_pattern_add_color_stop_rgb(shade.get(), 0, body.Red * 0.55, body.Green * 0.55, body.Blue * 0.55);
    cairo_pattern_add_color_stop_rgb(shade.get(), 0.4, body.Red * 0.9, body.Green * 0.9, body.Blue * 0.9);
    cairo_pattern_add_color_stop_rgb(shade.get(), 1, body.Red * 0.5, body.Green * 0.5, body.Blue * 0.5);
    cairo_set_source(cr, shade.get());
    cairo_fill(cr);
    // The edge inserts, where the face's six marks run down the side.
    SetColour(cr, Rgb(ChipMarkColour(chip)), 0.85);
    for (const double a : {kPi / 6, kPi / 2, 5 * kPi / 6}) {
        band(a - 0.2, a + 0.2);
        cairo_fill(cr);
    }
    band(0, kPi);
    cairo_set_line_width(cr, 0.6);
    SetColour(cr, Rgb(0x000000), 0.5);
    cairo_stroke(cr);
}

TCairoCanvas SoftEllipse(int width, int height, double rx, double ry, double ringWidth, TRgb colour)
{
    TCairoCanvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - width / 2.0) / rx;
            const double dy = (y + 0.5 - height / 2.0) / ry;
            const double d = std::sqrt(dx * dx + dy * dy);
            // A ring when ringWidth is above 0, else a glow fading from the middle.
            const double cover = ringWidth > 0 ? std::exp(-std::pow((d - 1) / ringWidth, 2))
                                               : std::clamp(1 - d, 0.0, 1.0) * 0.75;
            const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(cover, 0.0, 1.0) * 255));
            const auto channel = [&](double c) { return static_cast<std::uint32_t>(std::lround(c * a)); };
            canvas.SetPixel(x, y,
                a << 24 | channel(colour.Red) << 16 | channel(colour.Green) << 8 | channel(colour.Blue));
        }
    return canvas;
}

} // namespace

void DrawRouletteChip(cairo_t* cr, const TFontFace& bold, int chip, double cx, double cy)
{
    const double faceY = cy - kFaceLift;
    cairo_save(cr);
    Rim(cr, chip, cx, faceY);
    cairo_translate(cr, cx - kFaceRadiusX, faceY - kFaceRadiusY);
    cairo_scale(cr, 2 * kFaceRadiusX / (kFlatChip - 2), 2 * kFaceRadiusY / (kFlatChip - 2));
    cairo_translate(cr, -1, -1);
    DrawChipFace(cr, bold, chip);
    cairo_restore(cr);
}

TCairoCanvas MakeRouletteChip(const TFontFace& bold, int chip)
{
    TCairoCanvas canvas(kRouletteChipWidth, kRouletteChipHeight);
    DrawRouletteChip(canvas.Context(), bold, chip, kRouletteChipWidth / 2.0, kRouletteChipHeight / 2.0);
    return canvas;
}

TCairoCanvas MakeChipRing()
{
    return SoftEllipse(kChipRingWidth, kChipRingHeight, 18, 12.5, 0.1, Rgb(0xFFE27A));
}

TCairoCanvas MakeBoxGlow()
{
    return SoftEllipse(kBoxGlowWidth, kBoxGlowHeight, 19, 14, 0, Rgb(0xFFF4C8));
}

TCairoCanvas MakeMarker()
{
    TCairoCanvas canvas(kMarkerWidth, kMarkerHeight);
    cairo_t* cr = canvas.Context();
    const double cx = kMarkerWidth / 2.0;
    // The dolly's foot: a brass disc seen at the table's slant.
    EllipsePath(cr, cx, kMarkerHeight - 6.5, 11, 5);
    const TPattern brass = LinearGradient(cx - 11, 0, cx + 11, 0);
    cairo_pattern_add_color_stop_rgb(brass.get(), 0, 0.55, 0.4, 0.12);
    cairo_pattern_add_color_stop_rgb(brass.get(), 0.45, 1.0, 0.88, 0.5);
    cairo_pattern_add_color_stop_rgb(brass.get(), 1, 0.45, 0.3, 0.08);
    cairo_set_source(cr, brass.get());
    cairo_fill(cr);
    // The crystal body: a waisted column with a ball on top, lit from the upper left.
    cairo_move_to(cr, cx - 8, kMarkerHeight - 8);
    cairo_curve_to(cr, cx - 3, kMarkerHeight - 16, cx - 3, 16, cx - 5.5, 13);
    cairo_line_to(cr, cx + 5.5, 13);
    cairo_curve_to(cr, cx + 3, 16, cx + 3, kMarkerHeight - 16, cx + 8, kMarkerHeight - 8);
    cairo_close_path(cr);
    const TPattern glass = LinearGradient(cx - 8, 0, cx + 8, 0);
    cairo_pattern_add_color_stop_rgba(glass.get(), 0, 0.75, 0.85, 0.95, 0.95);
    cairo_pattern_add_color_stop_rgba(glass.get(), 0.35, 1, 1, 1, 0.98);
    cairo_pattern_add_color_stop_rgba(glass.get(), 1, 0.5, 0.6, 0.75, 0.95);
    cairo_set_source(cr, glass.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Rgb(0x2A3440), 0.8);
    cairo_stroke(cr);
    cairo_arc(cr, cx, 8, 6.5, 0, 2 * kPi);
    const TPattern ball = LinearGradient(cx - 6, 2, cx + 6, 14);
    cairo_pattern_add_color_stop_rgb(ball.get(), 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(ball.get(), 0.5, 0.8, 0.88, 0.96);
    cairo_pattern_add_color_stop_rgb(ball.get(), 1, 0.45, 0.55, 0.7);
    cairo_set_source(cr, ball.get());
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb(0x2A3440), 0.8);
    cairo_stroke(cr);
    // Glints.
    cairo_arc(cr, cx - 2.2, 5.8, 1.6, 0, 2 * kPi);
    SetColour(cr, Rgb(0xFFFFFF));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 3.2, 17, 1.2, kMarkerHeight - 29);
    SetColour(cr, Rgb(0xFFFFFF), 0.8);
    cairo_fill(cr);
    return canvas;
}

} // namespace korvella
