// Painting the wheel's textures with cairo.
#include "assets/roulettewheel/WheelPictures.h"

#include "assets/cardtable/ArtKit.h"
#include "assets/fontpix/PictureStyle.h"
#include "assets/roulette/RouletteTableArt.h"
#include "assets/roulettewheel/WheelModel.h"
#include "games/machines/roulette/RouletteRules.h"
#include "games/machines/roulette/RouletteWheelModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace korvella
{

namespace
{

using namespace wheel;

constexpr double kPi = std::numbers::pi;
constexpr double kCentre = kDiskPictureSize / 2.0;
// A wheel radius of `kDiskPictureRadius` reaches the picture's edge, and half that radius lands
// halfway between the centre and the edge; `WheelModel`'s `TopProjection` uses the same radius, so
// the disk mesh lines up with this picture.
constexpr double kPixelsPerUnit = kCentre / kDiskPictureRadius;

const TRgb kRed = Rgb(0xB3141C);
const TRgb kBlack = Rgb(0x161618);
const TRgb kGreen = Rgb(0x0B7A3E);
const TRgb kIvory = Rgb(0xF4EEDC);

double Px(double units)
{
    return units * kPixelsPerUnit;
}

// Picture angle in cairo's turn (clockwise on the picture, from +x) for a wheel angle.
double CairoAngle(double wheelDegrees)
{
    // Wheel angles turn anticlockwise seen from above, but cairo's y axis points down, so positive
    // cairo angles turn clockwise; negating keeps a wheel angle of 90° at the top of the picture
    // (−π/2 gives the point above the centre).
    return -wheelDegrees * kPi / 180;
}

// The inner circle runs in the opposite direction in its own sub-path, and the even-odd rule makes
// it a hole; the path is left for the caller to fill, and the fill rule stays even-odd on this
// context afterwards.
void Ring(cairo_t* cr, double outer, double inner)
{
    cairo_new_path(cr);
    cairo_arc(cr, kCentre, kCentre, Px(outer), 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, kCentre, kCentre, Px(inner), 2 * kPi, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

// The sector of a pocket between radii, as a closed path.
void Sector(cairo_t* cr, int position, double outer, double inner)
{
    // The pocket spans `kPocketDegrees` centred on its angle; after negation a0 < a1, so
    // `cairo_arc` runs along the outer edge and `cairo_arc_negative` comes back along the inner
    // edge, closing the wedge.
    const double centre = PocketCentreAngle(position);
    const double a0 = CairoAngle(centre + kPocketDegrees / 2);
    const double a1 = CairoAngle(centre - kPocketDegrees / 2);
    cairo_new_path(cr);
    cairo_arc(cr, kCentre, kCentre, Px(outer), a0, a1);
    cairo_arc_negative(cr, kCentre, kCentre, Px(inner), a1, a0);
    cairo_close_path(cr);
}

TRgb PocketColour(int number)
{
    // Zero is green, numbers `IsRed` accepts are red, and all others are black.
    return number == 0 ? kGreen : IsRed(number) ? kRed : kBlack;
}

TRgb Scaled(TRgb c, double f)
{
    // Each channel is clamped to [0, 1], so a factor above 1 brightens without overflowing;
    // `Scaled(c, 1.0)` only clamps.
    return {
        std::clamp(c.Red * f, 0.0, 1.0), std::clamp(c.Green * f, 0.0, 1.0), std::clamp(c.Blue * f, 0.0, 1.0)};
}

// Polished wood turned on a lathe: a base colour with fine rings of grain, lit from one side.
void WoodRing(cairo_t* cr, double outer, double inner, TRgb base, std::uint32_t seed)
{
    TFeltNoise noise(seed);
    // Circles are stroked from the outside in, every half pixel, each 1.2 pixels wide, so
    // neighbours overlap and leave no gaps; brightness is 1 + 0.1·noise + 0.05·sin(9r), and the
    // loop stops once r reaches `inner`.
    for (double r = outer; r > inner; r -= 0.5 / kPixelsPerUnit) {
        const double grain = 0.1 * noise.Next() + 0.05 * std::sin(r * 9.0);
        SetColour(cr, Scaled(base, 1.0 + grain));
        cairo_new_path(cr);
        cairo_arc(cr, kCentre, kCentre, Px(r), 0, 2 * kPi);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // A soft sheen across the ring, as varnish under a lamp.
    TPattern sheen = LinearGradient(0, 0, kDiskPictureSize, kDiskPictureSize);
    cairo_pattern_add_color_stop_rgba(sheen.get(), 0.0, 1, 0.95, 0.85, 0.18);
    cairo_pattern_add_color_stop_rgba(sheen.get(), 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(sheen.get(), 1.0, 0, 0, 0, 0.2);
    Ring(cr, outer, inner);
    cairo_set_source(cr, sheen.get());
    cairo_fill(cr);
}

void GoldLine(cairo_t* cr, double radius, double width)
{
    SetColour(cr, Rgb(0xD8B25A));
    cairo_new_path(cr);
    cairo_arc(cr, kCentre, kCentre, Px(radius), 0, 2 * kPi);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void NumberRing(cairo_t* cr, const TFontFace& face)
{
    // There are three passes in a fixed order: the coloured sectors first, then the numbers over
    // them, then the gold lines over both.
    for (int position = 0; position < kPocketCount; ++position) {
        const int number = kWheelOrder[static_cast<std::size_t>(position)];
        Sector(cr, position, kRotorOuter, kNumbersInner);
        SetColour(cr, PocketColour(number));
        cairo_fill(cr);
    }
    for (int position = 0; position < kPocketCount; ++position) {
        const int number = kWheelOrder[static_cast<std::size_t>(position)];
        const double angle = PocketCentreAngle(position) * kPi / 180;
        const double r = Px((kRotorOuter + kNumbersInner) / 2);
        cairo_save(cr);
        // This is the standard angle in radians with y subtracted by hand, the same convention
        // `CairoAngle` applies for the cairo arcs.
        cairo_translate(cr, kCentre + r * std::cos(angle), kCentre - r * std::sin(angle));
        // For a pocket at angle 0, on the right, the rotation is π/2, which turns the text's up
        // direction to +x, outwards; at the top, the rotation is 0.
        cairo_rotate(cr, kPi / 2 - angle); // the numbers' heads point outwards
        const std::string text = std::to_string(number);
        SetColour(cr, kIvory);
        CentredText(cr, face, text, 0, Px(0.3), Px(0.78), text.size() > 1 ? 0.8 : 1.0);
        cairo_restore(cr);
    }
    // Fine gold lines between the numbers carry the frets on.
    for (int position = 0; position < kPocketCount; ++position) {
        // `a` is already in cairo's convention, so the sine is added here, unlike the placement of
        // the numbers above.
        const double a = CairoAngle(FretAngle(position));
        cairo_new_path(cr);
        cairo_move_to(
            cr, kCentre + Px(kNumbersInner) * std::cos(a), kCentre + Px(kNumbersInner) * std::sin(a));
        cairo_line_to(cr, kCentre + Px(kRotorOuter) * std::cos(a), kCentre + Px(kRotorOuter) * std::sin(a));
        SetColour(cr, Rgb(0xD8B25A));
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
    }
}

void Pockets(cairo_t* cr)
{
    for (int position = 0; position < kPocketCount; ++position) {
        const int number = kWheelOrder[static_cast<std::size_t>(position)];
        // The sector reaches 0.05 past each pocket edge so no gap shows against the number ring;
        // the cone, painted later, covers the overlap on the inside.
        Sector(cr, position, kNumbersInner + 0.05, kPocketsInner - 0.05);
        // Deeper at the walls, lighter where the lamp falls in the middle.
        TPattern shade(cairo_pattern_create_radial(
            kCentre, kCentre, Px(kPocketsInner), kCentre, kCentre, Px(kNumbersInner)));
        const TRgb base = PocketColour(number);
        // Black pockets take a fixed grey highlight, because scaling a near-black base by 1.2
        // would hardly lighten it.
        const TRgb light = number == 0 ? Scaled(base, 1.25)
            : IsRed(number)            ? Scaled(base, 1.2)
                                       : Rgb(0x34343A);
        // Along the radial gradient the inner wall is at 0.6 of the base, the middle is light at
        // 0.55, and the outer wall is at 0.7.
        cairo_pattern_add_color_stop_rgb(shade.get(), 0.0, base.Red * 0.6, base.Green * 0.6, base.Blue * 0.6);
        cairo_pattern_add_color_stop_rgb(shade.get(), 0.55, light.Red, light.Green, light.Blue);
        cairo_pattern_add_color_stop_rgb(shade.get(), 1.0, base.Red * 0.7, base.Green * 0.7, base.Blue * 0.7);
        cairo_set_source(cr, shade.get());
        cairo_fill(cr);
    }
}

// The cone: eight panels of alternating veneer with ivory inlay lines between them.
void Cone(cairo_t* cr)
{
    // There are eight 45° pie slices out to the pocket ring, alternating between two browns; the
    // inlay lines run only from `kConeTop` outwards.
    for (int panel = 0; panel < 8; ++panel) {
        const double a0 = 2 * kPi * panel / 8;
        const double a1 = 2 * kPi * (panel + 1) / 8;
        cairo_new_path(cr);
        cairo_move_to(cr, kCentre, kCentre);
        cairo_arc(cr, kCentre, kCentre, Px(kPocketsInner), a0, a1);
        cairo_close_path(cr);
        SetColour(cr, panel % 2 == 0 ? Rgb(0x6A3A1E) : Rgb(0x8E5530));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, kCentre + Px(kConeTop) * std::cos(a0), kCentre + Px(kConeTop) * std::sin(a0));
        cairo_line_to(
            cr, kCentre + Px(kPocketsInner) * std::cos(a0), kCentre + Px(kPocketsInner) * std::sin(a0));
        SetColour(cr, kIvory, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The highlight's centre sits 1.5 units up and left of the wheel's centre, and the gradient
    // fades to a darker edge at the pocket ring, over the panels.
    TPattern dome(cairo_pattern_create_radial(
        kCentre - Px(1.5), kCentre - Px(1.5), Px(0.5), kCentre, kCentre, Px(kPocketsInner)));
    cairo_pattern_add_color_stop_rgba(dome.get(), 0.0, 1, 0.9, 0.75, 0.35);
    cairo_pattern_add_color_stop_rgba(dome.get(), 1.0, 0, 0, 0, 0.25);
    cairo_new_path(cr);
    cairo_arc(cr, kCentre, kCentre, Px(kPocketsInner), 0, 2 * kPi);
    cairo_set_source(cr, dome.get());
    cairo_fill(cr);
    GoldLine(cr, kConeTop + 0.4, 4);
    GoldLine(cr, kPocketsInner - 0.5, 3);
}

} // namespace

// Each layer paints over the ones before it: background, three wood rings from the outside in,
// gold lines on their borders, a dark gap from the apron down to the rotor, numbers, pockets and
// finally the cone.
TCairoCanvas DrawDiskPicture(const TFontFace& numbers)
{
    TCairoCanvas canvas(kDiskPictureSize, kDiskPictureSize);
    cairo_t* cr = canvas.Context();
    SetColour(cr, Rgb(0x3A1A0C));
    cairo_paint(cr);
    WoodRing(cr, kDiskPictureRadius, kRimInner, Rgb(0x4A2010), 11); // the rim, dark mahogany
    WoodRing(cr, kRimInner, kTrackInner, Rgb(0x9A6232), 12); // the ball track, golden walnut
    WoodRing(cr, kTrackInner, kApronInner, Rgb(0x2E1A10), 13); // the apron, nearly black
    GoldLine(cr, kTrackInner, 3);
    GoldLine(cr, kRimInner, 2);
    // `Ring` leaves the even-odd rule set, so this fill covers only the band between the apron and
    // the rotor.
    Ring(cr, kApronInner, kRotorOuter);
    SetColour(cr, Rgb(0x0A0604));
    cairo_fill(cr);
    NumberRing(cr, numbers);
    Pockets(cr);
    Cone(cr);
    return canvas;
}

TCairoCanvas DrawGoldPicture()
{
    constexpr int kSize = 256;
    TCairoCanvas canvas(kSize, kSize);
    cairo_t* cr = canvas.Context();
    SetColour(cr, Rgb(0xC9A04A));
    cairo_paint(cr);
    // Brushed: long faint streaks, lighter and darker.
    TFeltNoise noise(77);
    // Each row is a one-pixel streak, lighter when the noise is positive and darker otherwise,
    // with opacity |noise| × 0.35.
    for (int y = 0; y < kSize; ++y) {
        const double streak = noise.Next();
        SetColour(cr, streak > 0 ? Rgb(0xF6DC8E) : Rgb(0x8A6424), std::abs(streak) * 0.35);
        cairo_rectangle(cr, 0, y, kSize, 1);
        cairo_fill(cr);
    }
    return canvas;
}

namespace
{

// Brightness of the room in direction (x, y, z): lamps hang above, the walls are dark wood,
// the floor is felt.
TRgb RoomColour(double x, double y, double z)
{
    // The direction is normalised first, so only its direction matters; the return value is
    // clamped because the sky and lamp terms can push channels above 1.
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    // Directions more than slightly below the horizon (y < −0.2) show the felt; all others show
    // the dark wood, brightened upwards by y².
    TRgb colour = y < -0.2 ? Rgb(0x0C3A1A) : Rgb(0x2A1810);
    const double sky = std::clamp(y, 0.0, 1.0);
    colour = {colour.Red + 0.5 * sky * sky, colour.Green + 0.4 * sky * sky, colour.Blue + 0.25 * sky * sky};
    // Three lamps above the table.
    const double lamps[3][3] = {{0.3, 0.9, -0.3}, {-0.5, 0.8, 0.2}, {0.1, 0.7, 0.7}};
    for (const auto& lamp : lamps) {
        const double l = std::sqrt(lamp[0] * lamp[0] + lamp[1] * lamp[1] + lamp[2] * lamp[2]);
        const double facing = (x * lamp[0] + y * lamp[1] + z * lamp[2]) / l;
        // The exponent 60 keeps each lamp a small spot: facing 0.99 adds about 0.55, while facing
        // 0.95 adds only about 0.05.
        const double glow = std::pow(std::max(facing, 0.0), 60.0);
        colour = {colour.Red + glow, colour.Green + 0.9 * glow, colour.Blue + 0.7 * glow};
    }
    return Scaled(colour, 1.0);
}

void PaintDirections(TCairoCanvas& canvas, const auto& direction)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // Each pixel's direction comes from the callback; pixels it marks as outside are
            // painted black.
            const auto [dx, dy, dz, inside] = direction(x, y);
            const TRgb c = inside ? RoomColour(dx, dy, dz) : Rgb(0x000000);
            canvas.SetPixel(x, y,
                Opaque((static_cast<std::uint32_t>(c.Red * 255) << 16)
                    | (static_cast<std::uint32_t>(c.Green * 255) << 8)
                    | static_cast<std::uint32_t>(c.Blue * 255)));
        }
}

} // namespace

TCairoCanvas DrawRoomFace(int face)
{
    constexpr int kSize = 128;
    TCairoCanvas canvas(kSize, kSize);
    // The faces follow OpenGL's cube-map order +x, −x, +y, −y, +z, −z; the +0.5 samples pixel
    // centres, so x = 0 of 128 gives s ≈ −0.992.
    PaintDirections(canvas, [face](int x, int y) {
        // OpenGL's cube faces: s and t run over the face as its specification lays them out.
        const double s = 2.0 * (x + 0.5) / kSize - 1;
        const double t = 2.0 * (y + 0.5) / kSize - 1;
        struct D {
            double X, Y, Z;
            bool Inside;
        };
        switch (face) {
        case 0:
            return D {1, -t, -s, true};
        case 1:
            return D {-1, -t, s, true};
        case 2:
            return D {s, 1, t, true};
        case 3:
            return D {s, -1, -t, true};
        case 4:
            return D {s, -t, 1, true};
        default:
            return D {-s, -t, -1, true};
        }
    });
    return canvas;
}

TCairoCanvas DrawRoomSphere()
{
    constexpr int kSize = 256;
    TCairoCanvas canvas(kSize, kSize);
    PaintDirections(canvas, [](int x, int y) {
        struct D {
            double X, Y, Z;
            bool Inside;
        };
        const double u = 2.0 * (x + 0.5) / kSize - 1;
        // v is flipped so that up in the picture is +v; pixels outside the unit disc have no
        // sphere under them and are marked outside.
        const double v = 1 - 2.0 * (y + 0.5) / kSize;
        const double rr = u * u + v * v;
        if (rr >= 1)
            return D {0, 0, 1, false};
        // The reflection of a view along -z off a sphere's normal (u, v, nz).
        const double nz = std::sqrt(1 - rr);
        // Reflecting d = (0, 0, −1) off n = (u, v, nz) gives d − 2(d·n)n = (2nz·u, 2nz·v, 2nz² −
        // 1); the centre sees (0, 0, 1), and the rim sees towards −z.
        return D {2 * nz * u, 2 * nz * v, 2 * nz * nz - 1, true};
    });
    return canvas;
}

namespace
{

// The view lies over the table's top-left corner: its backdrop is that corner of the table.
constexpr int kViewSize = 256;

TCairoCanvas TableCorner(const TFontFace& bold, int top, int height)
{
    // The whole table is painted, then the source is shifted up by `top`, so the corner's row 0 is
    // table row `top`, starting from its left edge.
    const TCairoCanvas table = MakeRouletteTable(bold);
    TCairoCanvas corner(kViewSize, height);
    cairo_set_source_surface(corner.Context(), table.Surface(), 0, -top);
    cairo_paint(corner.Context());
    return corner;
}

} // namespace

TCairoCanvas DrawWheelBackdrop(const TFontFace& bold)
{
    return TableCorner(bold, 0, kViewSize);
}

TCairoCanvas DrawWheelShadow(const TFontFace& bold)
{
    // The sprite is 256 x 128 and covers rows 106..233 of the view: below and behind the
    // wheel's skirt the table lies in its shadow. Pure black is left out by the view.
    constexpr int kTop = 106;
    TCairoCanvas shadow = TableCorner(bold, kTop, 128);
    for (int y = 0; y < shadow.Height(); ++y)
        for (int x = 0; x < shadow.Width(); ++x) {
            // The shadow is an ellipse centred at (108, 36) in the sprite, 122 pixels across
            // horizontally and 122 × 0.72 ≈ 88 vertically; pixels outside it become black and are
            // dropped by the view.
            const double dx = (x - 108.0) / 122;
            const double dy = (y - 36.0) / (122 * 0.72);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) {
                shadow.SetPixel(x, y, Opaque(0));
                continue;
            }
            // The darkening factor is 0.35 + 0.65·d⁶: 0.35 at the centre, about 0.36 at d = 0.5,
            // about 0.70 at d = 0.9, rising to 1 at the rim.
            const double dark = 0.35 + 0.65 * std::pow(d, 6);
            const std::uint32_t p = shadow.Pixel(x, y);
            const auto channel = [&](int shift) {
                // Each channel is kept at least 1, so no shaded table pixel turns pure black and
                // gets dropped with the outside.
                return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(((p >> shift) & 0xFF) * dark));
            };
            shadow.SetPixel(x, y, Opaque((channel(16) << 16) | (channel(8) << 8) | channel(0)));
        }
    return shadow;
}

} // namespace korvella
