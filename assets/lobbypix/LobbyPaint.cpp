// The lobby pictures' drawing helpers.
#include "assets/lobbypix/LobbyPaint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvella::lobbypix
{

// Shared cairo drawing helpers for the lobby pictures. Most of them draw straight into a context
// under its current transform, using the TRgb palette and SetGoldSource for colour, and Card,
// Chip, GoldText and the frames build on one another. PaintFelt and FlattenOnKey work on a canvas
// instead, editing its pixels directly between a cairo flush and a mark-dirty so that cairo's own
// drawing and the raw writes stay apart.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    const double pi = std::numbers::pi;
    // A new sub-path keeps any current point from joining the outline with a stray line. The four
    // corner arcs run clockwise from the top right, and cairo joins each one to the next with a
    // straight side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void SetGoldSource(cairo_t* cr, double y0, double y1)
{
    // The gradient runs along y only, in user space, so callers pass their own shape's top and
    // bottom. Destroying the pattern straight after setting it is fine, because the context keeps
    // its own reference.
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(gold, 0.0, kPaleGold.Red, kPaleGold.Green, kPaleGold.Blue);
    cairo_pattern_add_color_stop_rgb(gold, 0.45, kGold.Red, kGold.Green, kGold.Blue);
    cairo_pattern_add_color_stop_rgb(gold, 0.55, kDeepGold.Red, kDeepGold.Green, kDeepGold.Blue);
    cairo_pattern_add_color_stop_rgb(gold, 1.0, kGold.Red, kGold.Green, kGold.Blue);
    cairo_set_source(cr, gold);
    cairo_pattern_destroy(gold);
}

void VerticalGradient(
    cairo_t* cr, double x, double y, double w, double h, const TRgb& top, const TRgb& bottom)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.Red, top.Green, top.Blue);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.Red, bottom.Green, bottom.Blue);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void PaintFelt(TCairoCanvas& canvas, const TRgb& base, std::uint32_t seed)
{
    cairo_t* cr = canvas.Context();
    const double w = canvas.Width();
    const double h = canvas.Height();
    SetColour(cr, base);
    cairo_paint(cr);
    // A lamp's light in the middle, and the baize darkening towards the corners. Each is one
    // colour with a changing alpha, so the blend between stops stays free of grey.
    const double reach = std::hypot(w / 2, h * 0.55);
    // For an 800 x 600 canvas the centre is (400, 270) and reach is hypot(400, 330) ≈ 518.6,
    // exactly the distance to the bottom corners. The light has faded out by half of that (about
    // 259), and the shade begins at 0.45 of it (about 233).
    cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, reach);
    cairo_pattern_set_extend(light, CAIRO_EXTEND_PAD);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.14);
    cairo_pattern_add_color_stop_rgba(light, 0.5, 1, 1, 1, 0.0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    cairo_pattern_t* shade = cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, reach);
    cairo_pattern_set_extend(shade, CAIRO_EXTEND_PAD);
    cairo_pattern_add_color_stop_rgba(shade, 0.45, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.6);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_surface_flush(canvas.Surface());
    // Grain: a small random lift or drop per pixel, the same on every run.
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // delta lies in -5..+5 and is added to all three channels alike, then clamped to
            // 0..255; a channel of 253 with +5 gives 255. Alpha is written as full.
            const int delta = static_cast<int>(state % 11) - 5;
            const std::uint32_t p = canvas.Pixel(x, y);
            auto channel = [&](int shift) {
                return static_cast<std::uint32_t>(
                           std::clamp(static_cast<int>((p >> shift) & 0xFF) + delta, 0, 255))
                    << shift;
            };
            canvas.SetPixel(x, y, 0xFF000000u | channel(16) | channel(8) | channel(0));
        }
    cairo_surface_mark_dirty(canvas.Surface());
}

bool RedSuit(int suit)
{
    return suit == 1 || suit == 2;
}

void Suit(cairo_t* cr, int suit, double x, double y, double size)
{
    const double s = size / 2;
    const double pi = std::numbers::pi;
    // The path is cleared first so that nothing left over gets filled along with the shape. The
    // default case draws a spade for 0 and for any number outside 1..3.
    cairo_new_path(cr);
    switch (suit) {
    case 1: // heart
        cairo_move_to(cr, x, y + s);
        cairo_curve_to(cr, x - s * 1.6, y - s * 0.1, x - s * 0.9, y - s * 1.3, x, y - s * 0.45);
        cairo_curve_to(cr, x + s * 0.9, y - s * 1.3, x + s * 1.6, y - s * 0.1, x, y + s);
        cairo_fill(cr);
        break;
    case 2: // diamond
        cairo_move_to(cr, x, y - s);
        cairo_line_to(cr, x + s * 0.72, y);
        cairo_line_to(cr, x, y + s);
        cairo_line_to(cr, x - s * 0.72, y);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 3: // club
        cairo_arc(cr, x, y - s * 0.45, s * 0.42, 0, 2 * pi);
        cairo_fill(cr);
        cairo_arc(cr, x - s * 0.48, y + s * 0.1, s * 0.42, 0, 2 * pi);
        cairo_fill(cr);
        cairo_arc(cr, x + s * 0.48, y + s * 0.1, s * 0.42, 0, 2 * pi);
        cairo_fill(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + s * 0.3, y + s);
        cairo_line_to(cr, x - s * 0.3, y + s);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    default: // spade
        cairo_move_to(cr, x, y - s);
        cairo_curve_to(cr, x + s * 1.6, y + s * 0.1, x + s * 0.9, y + s * 1.0, x, y + s * 0.35);
        cairo_curve_to(cr, x - s * 0.9, y + s * 1.0, x - s * 1.6, y + s * 0.1, x, y - s);
        cairo_fill(cr);
        cairo_move_to(cr, x, y + s * 0.2);
        cairo_line_to(cr, x + s * 0.3, y + s);
        cairo_line_to(cr, x - s * 0.3, y + s);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    }
}

void Card(cairo_t* cr, const TFontFace& face, const std::string& rank, int suit, double x, double y, double w,
    double h, double angle)
{
    // Translating to the centre, rotating and translating back puts (0, 0) at the card's top-left
    // corner while the turn happens about its centre. The save and restore undo this, and the
    // colour changes, for the caller.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -w / 2, -h / 2);
    // Shadow, face, edge.
    SetColour(cr, kInk, 0.45);
    RoundedRect(cr, 2, 3, w, h, w * 0.1);
    cairo_fill(cr);
    SetColour(cr, kIvory);
    RoundedRect(cr, 0, 0, w, h, w * 0.1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColour(cr, {0.55, 0.55, 0.6});
    cairo_stroke(cr);
    SetColour(cr, RedSuit(suit) ? kCardRed : kInk);
    // Sizes scale with the card. On a 44 x 64 card the rank is 15.36 high with its baseline at 16,
    // the corner pip is 8.96 and the centre pip is 26.88.
    face.Select(cr, h * 0.24);
    cairo_move_to(cr, w * 0.1, h * 0.25);
    cairo_show_text(cr, rank.c_str());
    Suit(cr, suit, w * 0.2, h * 0.38, h * 0.14);
    Suit(cr, suit, w * 0.55, h * 0.62, h * 0.42);
    cairo_restore(cr);
}

void Chip(cairo_t* cr, double x, double y, double r, const TRgb& colour)
{
    const double pi = std::numbers::pi;
    SetColour(cr, kInk, 0.4);
    cairo_arc(cr, x + 1.5, y + 2, r, 0, 2 * pi);
    cairo_fill(cr);
    SetColour(cr, colour);
    cairo_arc(cr, x, y, r, 0, 2 * pi);
    cairo_fill(cr);
    SetColour(cr, kIvory);
    // Six edge spots sit 60 degrees apart, each an annular sector 0.36 radians wide between 0.82r
    // and r. For r = 15 that puts them between radii 12.3 and 15.
    for (int i = 0; i < 6; ++i) {
        const double a = i * pi / 3;
        cairo_arc(cr, x, y, r * 0.82, a - 0.18, a + 0.18);
        cairo_arc_negative(cr, x, y, r, a + 0.18, a - 0.18);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, r * 0.08);
    cairo_arc(cr, x, y, r * 0.58, 0, 2 * pi);
    SetColour(cr, kIvory, 0.9);
    cairo_stroke(cr);
}

void CentredText(cairo_t* cr, const TFontFace& face, double size, const std::string& text, double x, double y)
{
    face.Select(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Moving left by half the ink width plus the x bearing centres the ink itself, not the advance
    // box, on x: a width of 30 with a bearing of 1 starts the text at x - 16.
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y);
    cairo_show_text(cr, text.c_str());
}

void GoldText(cairo_t* cr, const TFontFace& face, double size, const std::string& text, double x, double y)
{
    face.Select(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_new_path(cr);
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y);
    cairo_text_path(cr, text.c_str());
    // The outline is size / 9 wide but never under 2 (so 4 at size 36). Stroking first and filling
    // over it leaves only the outer half of the outline visible. The gold runs from the ink height
    // above the baseline down to the baseline.
    cairo_set_line_width(cr, std::max(2.0, size / 9));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, {0.12, 0.06, 0.02});
    cairo_stroke_preserve(cr);
    SetGoldSource(cr, y - extents.height, y);
    cairo_fill(cr);
}

void Star(cairo_t* cr, double x, double y, double r)
{
    const double pi = std::numbers::pi;
    cairo_new_path(cr);
    // Ten points alternate between r and 0.42r every 36 degrees, starting from straight up. The
    // first line_to, with no current point, acts as a move_to.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? r : r * 0.42;
        const double a = -pi / 2 + i * pi / 5;
        cairo_line_to(cr, x + radius * std::cos(a), y + radius * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void FlattenOnKey(TCairoCanvas& canvas, std::uint32_t keyRgb)
{
    cairo_surface_flush(canvas.Surface());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const std::uint32_t p = canvas.Pixel(x, y);
            const std::uint32_t a = p >> 24;
            // Pixels under alpha 110 become the key colour, fully opaque. The others are
            // un-premultiplied: at alpha 200, a stored channel of 100 becomes 100 * 255 / 200 =
            // 127, capped at 255.
            if (a < 110) {
                canvas.SetPixel(x, y, 0xFF000000u | keyRgb);
                continue;
            }
            auto straight
                = [&](int shift) { return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) * 255 / a); };
            // Flipping 0x000800 changes a green bit that RGB565 keeps. With key 0x000000, for
            // example, a pixel 0x030103 masks to zero and becomes 0x030903.
            std::uint32_t rgb = (straight(16) << 16) | (straight(8) << 8) | straight(0);
            // RGB565 keeps the top bits only, so a colour near the key would also vanish.
            if (((rgb ^ keyRgb) & 0xF8FCF8) == 0)
                rgb ^= 0x000800;
            canvas.SetPixel(x, y, 0xFF000000u | rgb);
        }
    cairo_surface_mark_dirty(canvas.Surface());
}

} // namespace korvella::lobbypix
