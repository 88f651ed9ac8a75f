// The roulette buttons: round glass lenses in brass bezels, each with a sign instead of a word so the table
// reads the same in every language.
#include "assets/roulette/RouletteButtonArt.h"

#include "assets/cardtable/ArtKit.h"
#include "games/machines/roulette/RouletteLayout.h"

#include <array>
#include <cmath>
#include <numbers>

namespace korvella
{

namespace
{

constexpr double kPi = std::numbers::pi;
constexpr double kBezelRadius = 25;
constexpr double kLensRadius = 20;
// Pixels farther than this from a button's centre are left out of its picture.
constexpr double kPictureReach = kBezelRadius + 1.5;

enum class TLight { Off, On, Highlighted };

// The lenses' glass: rebet blue, spin green, clear red.
constexpr std::array<std::uint32_t, 3> kLensColours {0x2F6FD6, 0x1FA24A, 0xC9283A};
// Distinct pure colours for the pick map.
constexpr std::array<std::uint32_t, 3> kPickColours {0xFF0000, 0x00FF00, 0x0000FF};

TScreenPoint Centre(int button)
{
    return kButtonReferencePoints[static_cast<std::size_t>(button - 1)];
}

// Rebet: an arrow running round a circle.
void RebetSign(cairo_t* cr, double cx, double cy)
{
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 9, -0.35 * kPi, 1.25 * kPi);
    cairo_set_line_width(cr, 3.4);
    cairo_stroke(cr);
    const double a = -0.35 * kPi;
    const double tipX = cx + 9 * std::cos(a);
    const double tipY = cy + 9 * std::sin(a);
    cairo_move_to(cr, tipX + 6.5, tipY + 1.5);
    cairo_line_to(cr, tipX - 2.5, tipY - 5);
    cairo_line_to(cr, tipX - 1, tipY + 5.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Spin: a small wheel, its rim, hub and spokes.
void SpinSign(cairo_t* cr, double cx, double cy)
{
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 11, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4 + kPi / 8;
        cairo_move_to(cr, cx + 3 * std::cos(a), cy + 3 * std::sin(a));
        cairo_line_to(cr, cx + 10 * std::cos(a), cy + 10 * std::sin(a));
    }
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 3.2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx + 7.5, cy - 7.5, 2.2, 0, 2 * kPi);
    cairo_fill(cr);
}

// Clear: a cross.
void ClearSign(cairo_t* cr, double cx, double cy)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 8, cy - 8);
    cairo_line_to(cr, cx + 8, cy + 8);
    cairo_move_to(cr, cx + 8, cy - 8);
    cairo_line_to(cr, cx - 8, cy + 8);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void Button(cairo_t* cr, int button, double cx, double cy, TLight light)
{
    // The brass bezel, lit from the upper left.
    cairo_arc(cr, cx + 1.5, cy + 2, kBezelRadius, 0, 2 * kPi);
    SetColour(cr, Rgb(0x000000), 0.45);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, kBezelRadius, 0, 2 * kPi);
    const TPattern brass
        = LinearGradient(cx - kBezelRadius, cy - kBezelRadius, cx + kBezelRadius, cy + kBezelRadius);
    cairo_pattern_add_color_stop_rgb(brass.get(), 0, 0.98, 0.86, 0.52);
    cairo_pattern_add_color_stop_rgb(brass.get(), 0.5, 0.62, 0.45, 0.16);
    cairo_pattern_add_color_stop_rgb(brass.get(), 1, 0.36, 0.24, 0.07);
    cairo_set_source(cr, brass.get());
    cairo_fill(cr);
    // The glass: dark when off, glowing from within when on, brighter still under the pointer.
    const TRgb glass = Rgb(kLensColours[static_cast<std::size_t>(button - 1)]);
    const double level = light == TLight::Off ? 0.28 : light == TLight::On ? 0.85 : 1.15;
    cairo_arc(cr, cx, cy, kLensRadius, 0, 2 * kPi);
    cairo_pattern_t* lens = cairo_pattern_create_radial(cx - 5, cy - 6, 2, cx, cy, kLensRadius);
    const auto stop = [&](double at, double scale) {
        cairo_pattern_add_color_stop_rgb(lens, at,
            std::min(1.0, glass.Red * level * scale + (scale > 1.2 ? 0.25 : 0)),
            std::min(1.0, glass.Green * level * scale + (scale > 1.2 ? 0.25 : 0)),
            std::min(1.0, glass.Blue * level * scale + (scale > 1.2 ? 0.25 : 0)));
    };
    stop(0, 1.5);
    stop(0.6, 1.0);
    stop(1, 0.55);
    cairo_set_source(cr, lens);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);
    cairo_arc(cr, cx, cy, kLensRadius, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Rgb(0x1A1005), 0.8);
    cairo_stroke(cr);
    // The sign, engraved under the glass.
    const double ink = light == TLight::Off ? 0.45 : 1.0;
    SetColour(cr, Rgb(0xFFF6E0), ink);
    switch (button) {
    case 1:
        RebetSign(cr, cx, cy);
        break;
    case 2:
        SpinSign(cr, cx, cy);
        break;
    default:
        ClearSign(cr, cx, cy);
        break;
    }
    // The glass's reflection.
    cairo_save(cr);
    cairo_translate(cr, cx - 4, cy - 9);
    cairo_scale(cr, 12, 6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    SetColour(cr, Rgb(0xFFFFFF), light == TLight::Off ? 0.12 : 0.3);
    cairo_fill(cr);
}

} // namespace

TCairoCanvas MakeRouletteButton(const TCairoCanvas& table, int button, bool highlighted)
{
    TCairoCanvas picture(kButtonPanelWidth, kButtonPanelHeight);
    cairo_t* cr = picture.Context();
    // Drawn over the table itself, so the button's soft edge blends into the felt and rail it lies on.
    cairo_set_source_surface(cr, table.Surface(), -kButtonPanelOrigin.X, -kButtonPanelOrigin.Y);
    cairo_paint(cr);
    const TScreenPoint centre = Centre(button);
    Button(cr, button, centre.X, centre.Y, highlighted ? TLight::Highlighted : TLight::On);
    cairo_surface_flush(picture.Surface());
    for (int y = 0; y < kButtonPanelHeight; ++y)
        for (int x = 0; x < kButtonPanelWidth; ++x)
            if (std::hypot(x + 0.5 - centre.X, y + 0.5 - centre.Y) > kPictureReach)
                picture.SetPixel(x, y, Opaque(kButtonKeyColour));
    cairo_surface_mark_dirty(picture.Surface());
    return picture;
}

TCairoCanvas MakeRouletteButtonPickMap()
{
    TCairoCanvas map(kButtonPanelWidth, kButtonPanelHeight);
    cairo_t* cr = map.Context();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int button = 1; button <= 3; ++button) {
        const TScreenPoint centre = Centre(button);
        cairo_arc(cr, centre.X, centre.Y, kBezelRadius, 0, 2 * kPi);
        SetColour(cr, Rgb(kPickColours[static_cast<std::size_t>(button - 1)]));
        cairo_fill(cr);
    }
    return map;
}

void DrawRouletteButtonSlots(cairo_t* cr)
{
    for (int button = 1; button <= 3; ++button) {
        const TScreenPoint centre = Centre(button);
        Button(cr, button, kButtonPanelOrigin.X + centre.X, kButtonPanelOrigin.Y + centre.Y, TLight::Off);
    }
}

} // namespace korvella
