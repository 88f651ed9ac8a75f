// The roulette table's felt and layout. The layout is drawn flat, in layout units, on a large canvas and
// then laid onto the felt pixel by pixel through the same perspective the table module clicks with, so the
// printed boxes, the pick map and the chips always line up.
#include "assets/roulette/RouletteTableArt.h"

#include "assets/cardtable/ArtKit.h"
#include "assets/roulette/RouletteButtonArt.h"
#include "assets/roulette/RouletteChipArt.h"
#include "games/machines/roulette/RouletteLayout.h"
#include "games/machines/roulette/RouletteRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace korvella
{

namespace
{

// Each per-pixel pass over the table (Felt, LayFlat) and the near rail's full-width rectangles
// span exactly this 800 by 600 picture.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kPi = std::numbers::pi;

const TRgb kPrint = Rgb(0xF3E6BC); // the layout's printed lines and letters
const TRgb kGold = Rgb(0xE8C25A);
const TRgb kRed = Rgb(0xB8141F);
const TRgb kBlack = Rgb(0x141414);
const TRgb kZeroGreen = Rgb(0x0D8A3C);

// The flat layout canvas: this many pixels to a number box, over this part of the layout.
constexpr double kFlatScale = 96;
// With kFlatScale at 96, these bounds give the flat canvas 14.7 by 5.6 box widths. LayFlat drops
// any sample whose layout point falls outside them.
constexpr double kFlatLeft = -1.5;
constexpr double kFlatRight = 13.2;
constexpr double kFlatBottom = -2.3;
constexpr double kFlatTop = 3.3;
// In layout units, so the grid is drawn 0.05 × 96 = 4.8 canvas pixels wide before it is laid into
// perspective.
constexpr double kLineWidth = 0.05;

// The padded rail along the table's far side, in layout units across the rows.
constexpr double kRailNear = 4.3;
// The cushion spans 0.7 layout units. FarRail cuts it into 14 strips of 0.05 each.
constexpr double kRailFar = 5.0;

// --- felt and rails --------------------------------------------------------------------------------------

std::uint32_t Pack(double r, double g, double b)
{
    // Each channel is clamped to 0..1, scaled to 0..255 and rounded. For example, 0.5 becomes
    // lround(127.5) = 128, so values pushed past the ends by the felt's grain or by blending
    // cannot spill into a neighbouring byte.
    const auto c
        = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    // Alpha is always forced to 0xFF, so every pixel Pack writes is opaque, with red in bits
    // 16–23.
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Casino green, lit from above the middle of the layout and falling off to the corners, with a fine grain.
void Felt(TCairoCanvas& canvas)
{
    const TRgb light = Rgb(0x23863F);
    const TRgb dark = Rgb(0x08301A);
    TFeltNoise noise(0x726f756cu);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // t is the squared elliptical distance from (520, 320), clamped to 1. At the centre t
            // = 0 gives the pure light green. At the corner (0, 0), dx² + dy² ≈ 0.862 + 0.554 =
            // 1.416 is clamped to 1, giving the pure dark green.
            const double dx = (x - 520.0) / 560.0;
            const double dy = (y - 320.0) / 430.0;
            const double t = std::clamp(dx * dx + dy * dy, 0.0, 1.0);
            // The grain adds the noise scaled by 0.016, plus 0.007 on every pixel where (3x + y) %
            // 4 is 0, which makes a regular diagonal weave. It is added after the mix and is left
            // to Pack's clamp.
            const double grain = noise.Next() * 0.016 + ((x * 3 + y) % 4 == 0 ? 0.007 : 0.0);
            const auto mix = [&](double a, double b) { return a + (b - a) * t + grain; };
            canvas.SetPixel(x, y,
                Pack(mix(light.Red, dark.Red), mix(light.Green, dark.Green), mix(light.Blue, dark.Blue)));
        }
}

// Maps layout units to table pixels by the same LayoutToPickMap used for clicks, shifted by
// kPickMapOrigin. LayFlat undoes this shift before calling PickMapToLayout, so shapes drawn here
// line up with the laid layout.
void LayoutMoveTo(cairo_t* cr, double u, double v)
{
    const TPickPoint p = LayoutToPickMap({u, v});
    cairo_move_to(cr, p.X + kPickMapOrigin.X, p.Y + kPickMapOrigin.Y);
}

void LayoutLineTo(cairo_t* cr, double u, double v)
{
    const TPickPoint p = LayoutToPickMap({u, v});
    cairo_line_to(cr, p.X + kPickMapOrigin.X, p.Y + kPickMapOrigin.Y);
}

// A band of the table's plane from v0 to v1 across the rows, reaching beyond the screen's edges.
void LayoutBand(cairo_t* cr, double v0, double v1)
{
    // u runs from -8 to 20, well past the flat canvas's -1.5 to 13.2, so a band is never cut short
    // at the sides.
    LayoutMoveTo(cr, -8, v0);
    LayoutLineTo(cr, 20, v0);
    LayoutLineTo(cr, 20, v1);
    LayoutLineTo(cr, -8, v1);
    cairo_close_path(cr);
}

// The far side: a leather-padded rail with a brass edge, and the dark wood of the table's body beyond it.
void FarRail(cairo_t* cr)
{
    // The wood is filled first, from 4.05 out to v = 40. The shadow and the cushion strips are
    // then painted over it, so only the wood between 4.05 and 4.3 shows. That gap becomes the edge
    // framed by the two brass lines.
    LayoutBand(cr, kRailNear - 0.25, 40);
    const TPattern wood = LinearGradient(500, 80, 560, 0);
    cairo_pattern_add_color_stop_rgb(wood.get(), 0, 0.24, 0.12, 0.05);
    cairo_pattern_add_color_stop_rgb(wood.get(), 1, 0.1, 0.05, 0.02);
    cairo_set_source(cr, wood.get());
    cairo_fill(cr);
    // A shadow the rail throws on the felt.
    LayoutBand(cr, kRailNear - 0.45, kRailNear - 0.25);
    SetColour(cr, Rgb(0x000000), 0.22);
    cairo_fill(cr);
    // The cushion, rounded by light along its length.
    const int strips = 14;
    for (int i = 0; i < strips; ++i) {
        // Strip i covers kRailNear + 0.05·i to kRailNear + 0.05·(i+1); for example, strip 0 covers
        // 4.3 to 4.35. The extra 0.01 on b overlaps each strip with the next, so no seam of wood
        // shows between them.
        const double a = kRailNear + (kRailFar - kRailNear) * i / strips;
        const double b = kRailNear + (kRailFar - kRailNear) * (i + 1) / strips;
        LayoutBand(cr, a, b + 0.01);
        // lit follows a sine across the cushion. It is about 0.11 at the two end strips and about
        // 0.99 at strips 6 and 7, so the middle is brightest (up to 0.32, 0.14, 0.08) and the
        // cushion reads as rounded.
        const double lit = std::sin(kPi * (i + 0.5) / strips);
        cairo_set_source_rgb(cr, 0.12 + 0.2 * lit, 0.05 + 0.09 * lit, 0.03 + 0.05 * lit);
        cairo_fill(cr);
    }
    // Both brass lines, at 4.05 and 4.3, are collected as two subpaths and drawn with the single
    // stroke below.
    for (const double v : {kRailNear - 0.25, kRailNear}) {
        LayoutMoveTo(cr, -8, v);
        LayoutLineTo(cr, 20, v);
    }
    cairo_set_line_width(cr, 1.6);
    SetColour(cr, Rgb(0xC9A24A), 0.85);
    cairo_stroke(cr);
}

// The player's side: a polished wooden arm rail along the bottom of the screen.
void NearRail(cairo_t* cr)
{
    // A 6-pixel shadow from y 550 to 556 fades from clear to 40% black, just above the wood that
    // fills from 556 to the bottom.
    constexpr double top = 556;
    cairo_rectangle(cr, 0, top - 6, kWidth, 6);
    const TPattern shadow = LinearGradient(0, top - 6, 0, top);
    cairo_pattern_add_color_stop_rgba(shadow.get(), 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shadow.get(), 1, 0, 0, 0, 0.4);
    cairo_set_source(cr, shadow.get());
    cairo_fill(cr);
    cairo_rectangle(cr, 0, top, kWidth, kHeight - top);
    const TPattern wood = LinearGradient(0, top, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(wood.get(), 0, 0.55, 0.31, 0.14);
    cairo_pattern_add_color_stop_rgb(wood.get(), 0.25, 0.42, 0.22, 0.09);
    cairo_pattern_add_color_stop_rgb(wood.get(), 1, 0.16, 0.08, 0.03);
    cairo_set_source(cr, wood.get());
    cairo_fill(cr);
    // Grain along the rail.
    TFeltNoise noise(0x7261696cu);
    cairo_set_line_width(cr, 0.7);
    // There are 26 grain lines spaced 40/26 ≈ 1.54 px apart from y ≈ 559. Each is a polyline with
    // a vertex every 40 px jittered by the noise, and each gets a slightly different darkness.
    for (int i = 0; i < 26; ++i) {
        const double y = top + 3 + i * (kHeight - top - 4) / 26.0 + noise.Next();
        cairo_move_to(cr, 0, y);
        for (int x = 40; x <= kWidth; x += 40)
            cairo_line_to(cr, x, y + noise.Next() * 1.2);
        SetColour(cr, Rgb(0x000000), 0.12 + 0.06 * noise.Next());
        cairo_stroke(cr);
    }
    // The highlight along the rail's top edge is stroked after the grain, so it lies over it.
    cairo_move_to(cr, 0, top + 0.5);
    cairo_line_to(cr, kWidth, top + 0.5);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Rgb(0xD9B45A), 0.9);
    cairo_stroke(cr);
}

// --- the flat layout --------------------------------------------------------------------------------------

struct TFlat {
    // ToX and ToY map layout units to flat-canvas pixels. v grows towards the far side while
    // canvas y grows downwards, hence kFlatTop - v. For example, (0, 0) lands at (144, 316.8).
    TCairoCanvas Canvas;
    double ToX(double u) const { return (u - kFlatLeft) * kFlatScale; }
    double ToY(double v) const { return (kFlatTop - v) * kFlatScale; }
};

// Takes the lower corner (u0, v0) and the upper corner (u1, v1). The rectangle starts at ToY(v1)
// because the larger v has the smaller y, so u1 > u0 and v1 > v0 give a positive size.
void Box(cairo_t* cr, const TFlat& flat, double u0, double v0, double u1, double v1)
{
    cairo_rectangle(cr, flat.ToX(u0), flat.ToY(v1), (u1 - u0) * kFlatScale, (v1 - v0) * kFlatScale);
}

// Only adds a segment to the current path. Lines strokes all its segments at once.
void Line(cairo_t* cr, const TFlat& flat, double u0, double v0, double u1, double v1)
{
    cairo_move_to(cr, flat.ToX(u0), flat.ToY(v0));
    cairo_line_to(cr, flat.ToX(u1), flat.ToY(v1));
}

// Letters printed upright for the player, who sits on the even chances' side.
void Print(cairo_t* cr, const TFontFace& face, const std::string& text, const TFlat& flat, double u, double v,
    double size, TRgb colour, double squeeze = 1.0)
{
    // Moves the point down by 0.36 of the letter size in pixels before handing it to CentredText.
    // For size 0.5 that is 0.5 × 96 × 0.36 = 17.28 px.
    SetColour(cr, colour);
    CentredText(
        cr, face, text, flat.ToX(u), flat.ToY(v) + size * kFlatScale * 0.36, size * kFlatScale, squeeze);
}

void Diamond(cairo_t* cr, const TFlat& flat, double u, double v, TRgb colour)
{
    // A rhombus 1.24 units wide and 0.6 tall around (u, v). It is filled, then outlined in the
    // print colour at 0.6 of the grid's width, about 2.88 px.
    cairo_move_to(cr, flat.ToX(u - 0.62), flat.ToY(v));
    cairo_line_to(cr, flat.ToX(u), flat.ToY(v + 0.3));
    cairo_line_to(cr, flat.ToX(u + 0.62), flat.ToY(v));
    cairo_line_to(cr, flat.ToX(u), flat.ToY(v - 0.3));
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, kLineWidth * kFlatScale * 0.6);
    SetColour(cr, kPrint);
    cairo_stroke(cr);
}

void NumberBoxes(cairo_t* cr, const TFontFace& bold, const TFlat& flat)
{
    // Zero's box, pointed towards the wheel.
    cairo_move_to(cr, flat.ToX(0), flat.ToY(0));
    // Zero's outline runs from the u = 0 edge out to kZeroShoulder and to kZeroTip at half of
    // kFarEdge. fill_preserve keeps the path so the same outline is then stroked.
    cairo_line_to(cr, flat.ToX(kZeroShoulder), flat.ToY(0));
    cairo_line_to(cr, flat.ToX(kZeroTip), flat.ToY(kFarEdge / 2));
    cairo_line_to(cr, flat.ToX(kZeroShoulder), flat.ToY(kFarEdge));
    cairo_line_to(cr, flat.ToX(0), flat.ToY(kFarEdge));
    cairo_close_path(cr);
    SetColour(cr, kZeroGreen);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, kLineWidth * kFlatScale);
    SetColour(cr, kPrint);
    cairo_stroke(cr);
    Print(cr, bold, "0", flat, -0.45, kFarEdge / 2, 0.62, kPrint);

    for (int n = 1; n <= kHighestNumber; ++n) {
        // Integer division happens before the conversion, so n = 14 gives column 13 / 3 = 4 and
        // row 13 % 3 = 1. Its box therefore spans u 4.035 to 4.965 and v 1.035 to 1.965.
        const double u = (n - 1) / 3;
        const double v = (n - 1) % 3;
        Box(cr, flat, u + 0.035, v + 0.035, u + 0.965, v + 0.965);
        // At 0.93 opacity the felt tints the red and black a little. Two-digit numbers are
        // squeezed to 0.9.
        SetColour(cr, IsRed(n) ? kRed : kBlack, 0.93);
        cairo_fill(cr);
        Print(cr, bold, std::to_string(n), flat, u + 0.5, v + 0.5, 0.5, Rgb(0xFFF8E8), n >= 10 ? 0.9 : 1.0);
    }
}

void OutsideBoxes(cairo_t* cr, const TFontFace& bold, const TFlat& flat)
{
    const std::array<const char*, 3> dozens {"1st 12", "2nd 12", "3rd 12"};
    // The dozen labels sit at u = 2, 6 and 10, the middles of the 4-wide dozen boxes, at v = -0.5.
    // The column labels sit midway between 12 and kColumnBoxEnd in each row.
    for (int d = 0; d < 3; ++d)
        Print(cr, bold, dozens[static_cast<std::size_t>(d)], flat, 4.0 * d + 2, -0.5, 0.44, kPrint);
    for (int c = 0; c < 3; ++c)
        Print(cr, bold, "2 to 1", flat, (12 + kColumnBoxEnd) / 2, c + 0.5, 0.27, kPrint, 0.9);
    // These six labels sit at u = 1, 3, 5, 7, 9 and 11, the centres of the 2-wide boxes that Lines
    // divides between kEvenChanceEdge and kDozenEdge.
    Print(cr, bold, "1-18", flat, 1, -1.5, 0.44, kPrint);
    Print(cr, bold, "EVEN", flat, 3, -1.5, 0.44, kPrint);
    Diamond(cr, flat, 5, -1.5, kBlack);
    Diamond(cr, flat, 7, -1.5, kRed);
    Print(cr, bold, "ODD", flat, 9, -1.5, 0.44, kPrint);
    Print(cr, bold, "19-36", flat, 11, -1.5, 0.44, kPrint);
}

void Lines(cairo_t* cr, const TFlat& flat)
{
    // The grid has 13 column lines, and 4 row lines that also run through the column boxes. Below
    // the numbers there are dozen dividers every 4 units and even-chance dividers every 2. Every
    // segment goes into one path and is stroked once; square caps close the corners where segments
    // meet.
    for (int k = 0; k <= 12; ++k)
        Line(cr, flat, k, 0, k, kFarEdge);
    for (int j = 0; j <= 3; ++j)
        Line(cr, flat, 0, j, kColumnBoxEnd, j);
    Line(cr, flat, kColumnBoxEnd, 0, kColumnBoxEnd, kFarEdge);
    for (int k = 0; k <= 12; k += 4)
        Line(cr, flat, k, kDozenEdge, k, 0);
    for (int k = 0; k <= 12; k += 2)
        Line(cr, flat, k, kEvenChanceEdge, k, kDozenEdge);
    Line(cr, flat, 0, kDozenEdge, 12, kDozenEdge);
    Line(cr, flat, 0, kEvenChanceEdge, 12, kEvenChanceEdge);
    cairo_set_line_width(cr, kLineWidth * kFlatScale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    SetColour(cr, kPrint);
    cairo_stroke(cr);
    // A second, finer border a little outside the whole layout.
    const double gap = 0.12;
    cairo_move_to(cr, flat.ToX(-gap), flat.ToY(kEvenChanceEdge - gap));
    cairo_line_to(cr, flat.ToX(12 + gap), flat.ToY(kEvenChanceEdge - gap));
    cairo_line_to(cr, flat.ToX(12 + gap), flat.ToY(-gap));
    cairo_line_to(cr, flat.ToX(kColumnBoxEnd + gap), flat.ToY(-gap));
    cairo_line_to(cr, flat.ToX(kColumnBoxEnd + gap), flat.ToY(kFarEdge + gap));
    cairo_line_to(cr, flat.ToX(kZeroShoulder - gap * 0.6), flat.ToY(kFarEdge + gap));
    cairo_line_to(cr, flat.ToX(kZeroTip - gap), flat.ToY(kFarEdge / 2));
    cairo_line_to(cr, flat.ToX(kZeroShoulder - gap * 0.6), flat.ToY(-gap));
    cairo_line_to(cr, flat.ToX(-gap), flat.ToY(-gap));
    cairo_close_path(cr);
    cairo_set_line_width(cr, kLineWidth * kFlatScale * 0.5);
    SetColour(cr, kGold, 0.8);
    cairo_stroke(cr);
}

TFlat FlatLayout(const TFontFace& bold)
{
    // The canvas is (13.2 + 1.5) × 96 = 1411 by (3.3 + 2.3) × 96 = 537 pixels after truncation.
    TFlat flat {TCairoCanvas(static_cast<int>((kFlatRight - kFlatLeft) * kFlatScale),
        static_cast<int>((kFlatTop - kFlatBottom) * kFlatScale))};
    cairo_t* cr = flat.Canvas.Context();
    // The boxes are filled first, then labelled, and the grid is stroked last so its lines cover
    // the boxes' edges.
    NumberBoxes(cr, bold, flat);
    OutsideBoxes(cr, bold, flat);
    Lines(cr, flat);
    return flat;
}

// Premultiplied ARGB of the flat canvas at a fractional pixel, bilinear; transparent outside.
std::array<double, 4> SampleFlat(const TPixelView& view, double x, double y)
{
    std::array<double, 4> sum {};
    // Pixel centres are at +0.5. For x = 10.75, x0 = floor(10.25) = 10 and fx = 0.25, so pixel 10
    // is weighted 0.75 and pixel 11 is weighted 0.25.
    const int x0 = static_cast<int>(std::floor(x - 0.5));
    const int y0 = static_cast<int>(std::floor(y - 0.5));
    const double fx = x - 0.5 - x0;
    const double fy = y - 0.5 - y0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int px = x0 + i;
            const int py = y0 + j;
            // Neighbours off the canvas add nothing, which is how edges fade to transparent.
            if (px < 0 || py < 0 || px >= view.Width || py >= view.Height)
                continue;
            const double w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const std::uint32_t p = view.At(px, py);
            for (int c = 0; c < 4; ++c)
                sum[static_cast<std::size_t>(c)] += w * ((p >> (24 - 8 * c)) & 0xFF);
        }
    return sum;
}

// Lays the flat layout onto the picture through the perspective, 3 x 3 samples a pixel.
void LayFlat(TCairoCanvas& picture, const TFlat& flat)
{
    // The picture is read and written directly below. Pending cairo drawing is flushed first, and
    // mark_dirty afterwards lets later cairo drawing see the new pixels.
    cairo_surface_flush(picture.Surface());
    const TPixelView view = flat.Canvas.View();
    constexpr int kSamples = 3;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::array<double, 4> sum {};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Nine sample points per pixel, at 1/6, 1/2 and 5/6 across each way, are
                    // mapped back into layout units. This uses the inverse of the mapping
                    // LayoutMoveTo draws with.
                    const TLayoutPoint p = PickMapToLayout({x - kPickMapOrigin.X + (sx + 0.5) / kSamples,
                        y - kPickMapOrigin.Y + (sy + 0.5) / kSamples});
                    if (p.U < kFlatLeft || p.U > kFlatRight || p.V < kFlatBottom || p.V > kFlatTop)
                        continue;
                    const auto s = SampleFlat(view, flat.ToX(p.U), flat.ToY(p.V));
                    for (std::size_t c = 0; c < 4; ++c)
                        sum[c] += s[c];
                }
            // The summed alpha over 9 samples on a 0..255 scale becomes coverage from 0 to 1.
            // Pixels that no sample touched are left as they are.
            const double alpha = sum[0] / (kSamples * kSamples * 255.0);
            if (alpha <= 0)
                continue;
            const std::uint32_t under = picture.Pixel(x, y);
            // The flat canvas is premultiplied, so this is the "over" blend: the layout's colour
            // plus the underlying colour times (1 − alpha). For example, a half-covered edge pixel
            // gets half print colour and half felt.
            const auto blend = [&](std::size_t c, int shift) {
                return sum[c] / (kSamples * kSamples * 255.0)
                    + ((under >> shift) & 0xFF) / 255.0 * (1 - alpha);
            };
            picture.SetPixel(x, y, Pack(blend(1, 16), blend(2, 8), blend(3, 0)));
        }
    cairo_surface_mark_dirty(picture.Surface());
}

// --- the player's corner ----------------------------------------------------------------------------------

// The wooden rack the chip selector's stacks stand in, along the line of their places.
void ChipTray(cairo_t* cr, const TFontFace& bold)
{
    // The rack runs from the last place to the first. After the translate and rotate, its x axis
    // lies along that line, and it reaches 26 px past each end.
    const TScreenPoint a = kChipSelectorPlaces.back();
    const TScreenPoint b = kChipSelectorPlaces.front();
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    const double angle = std::atan2(b.Y - a.Y, b.X - a.X);
    cairo_save(cr);
    cairo_translate(cr, a.X, a.Y);
    cairo_rotate(cr, angle);
    RoundedRectPath(cr, -26, -20, length + 52, 38, 9);
    // The 7-px dark stroke is drawn before the wood fill, so only its outer 3.5 px show, as a
    // shadow round the rack.
    SetColour(cr, Rgb(0x000000), 0.35);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    const TPattern wood = LinearGradient(0, -20, 0, 18);
    cairo_pattern_add_color_stop_rgb(wood.get(), 0, 0.5, 0.29, 0.13);
    cairo_pattern_add_color_stop_rgb(wood.get(), 1, 0.24, 0.12, 0.05);
    cairo_set_source(cr, wood.get());
    cairo_fill(cr);
    // The recess is inset 5 px inside the wooden rim.
    RoundedRectPath(cr, -21, -15, length + 42, 28, 7);
    SetColour(cr, Rgb(0x170B05));
    cairo_fill(cr);
    for (int i = 1; i < kChipKinds; ++i) {
        // Divider i sits half a step before i steps of length/(kChipKinds − 1). That puts it
        // midway between equally spaced places i − 1 and i.
        const double along = length * i / (kChipKinds - 1) - length / (2 * (kChipKinds - 1));
        cairo_rectangle(cr, along - 0.8, -15, 1.6, 28);
        SetColour(cr, Rgb(0x5A3418));
        cairo_fill(cr);
    }
    RoundedRectPath(cr, -26, -20, length + 52, 38, 9);
    cairo_set_line_width(cr, 1.3);
    SetColour(cr, Rgb(0xC9A24A), 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Each value's stack: the 500 chip at the first place, the 1 chip at the last.
    for (std::size_t i = 0; i < kChipSelectorPlaces.size(); ++i) {
        // Place i gets chip kChipKinds − i. Each stack has three chips raised 3 px apart, drawn
        // from the bottom up so the higher chips overlap the lower ones.
        const int chip = kChipKinds - static_cast<int>(i);
        for (int j = 0; j < 3; ++j)
            DrawRouletteChip(cr, bold, chip, kChipSelectorPlaces[i].X, kChipSelectorPlaces[i].Y - 3 * j);
    }
}

// A brass-framed dark panel, for the history board and the total's plaque.
void Plaque(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    // The outer rounded rectangle is 4 px larger on every side. After its shadow stroke and brass
    // fill, the glass rectangle covers exactly x0..x1 by y0..y1, leaving a 4-px brass frame.
    RoundedRectPath(cr, x0 - 4, y0 - 4, x1 - x0 + 8, y1 - y0 + 8, 6);
    SetColour(cr, Rgb(0x000000), 0.4);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    const TPattern brass = LinearGradient(x0, y0 - 4, x1, y1 + 4);
    cairo_pattern_add_color_stop_rgb(brass.get(), 0, 0.93, 0.8, 0.45);
    cairo_pattern_add_color_stop_rgb(brass.get(), 0.5, 0.6, 0.44, 0.16);
    cairo_pattern_add_color_stop_rgb(brass.get(), 1, 0.85, 0.7, 0.35);
    cairo_set_source(cr, brass.get());
    cairo_fill(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    const TPattern glass = LinearGradient(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(glass.get(), 0, 0.1, 0.1, 0.11);
    cairo_pattern_add_color_stop_rgb(glass.get(), 1, 0.03, 0.03, 0.04);
    cairo_set_source(cr, glass.get());
    cairo_fill(cr);
}

void HistoryBoard(cairo_t* cr)
{
    const auto [left, top, right, bottom] = kHistoryArea;
    // The plaque is raised 16 px above the history area to make room for the crown's wheel at top
    // − 8.
    Plaque(cr, left, top - 16, right, bottom);
    // A little wheel on the board's crown: a gold ring with the pockets' spokes.
    const double cx = (left + right) / 2.0;
    const double cy = top - 8;
    cairo_arc(cr, cx, cy, 5.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, kGold);
    cairo_stroke(cr);
    // Eight spokes at 45° steps, each reaching the 5.5 radius of the ring, are drawn thinner but
    // still in gold.
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 5.5 * std::cos(i * kPi / 4), cy + 5.5 * std::sin(i * kPi / 4));
    }
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    // A faint gold rule separates the crown from the area the history is shown in.
    cairo_move_to(cr, left + 2, top - 1);
    cairo_line_to(cr, right - 2, top - 1);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, kGold, 0.6);
    cairo_stroke(cr);
}

void TotalPlaque(cairo_t* cr, const TFontFace& bold)
{
    constexpr double left = 112;
    constexpr double right = 220;
    // The plaque spans x 112 to 220, from 4 px above the total's row to 20 px below the win's row.
    Plaque(cr, left, kTotalY - 4, right, kWinY + 20);
    SetColour(cr, kGold);
    for (const auto& [label, y] : {std::pair {"BET", kTotalY}, std::pair {"WIN", kWinY}}) {
        // save and restore keep the font choice from reaching later drawing. Each label's baseline
        // sits 13 px below its row.
        cairo_save(cr);
        bold.Select(cr, 9.5);
        cairo_move_to(cr, left + 4, y + 13);
        cairo_show_text(cr, label);
        cairo_restore(cr);
    }
}

// Under the wheel's view: the dark well of the wheel's bowl, shown only before the view appears.
void WheelWell(cairo_t* cr)
{
    // The circle of radius 140 around (128, 128) runs 12 px past the screen's top and left edges.
    // Its shade fades from 55% to 25% black towards the lower right.
    cairo_arc(cr, 128, 128, 140, 0, 2 * kPi);
    const TPattern shade = LinearGradient(0, 0, 256, 256);
    cairo_pattern_add_color_stop_rgba(shade.get(), 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(shade.get(), 1, 0, 0, 0, 0.25);
    cairo_set_source(cr, shade.get());
    cairo_fill(cr);
}

} // namespace

TCairoCanvas MakeRouletteTable(const TFontFace& bold)
{
    // The order matters. The felt pixels come first, then the rail and well, then LayFlat's direct
    // blend over them. The player's-corner pieces follow, the near rail covers the bottom rows,
    // and the button slots go on top.
    TCairoCanvas table(kWidth, kHeight);
    Felt(table);
    cairo_t* cr = table.Context();
    FarRail(cr);
    WheelWell(cr);
    LayFlat(table, FlatLayout(bold));
    ChipTray(cr, bold);
    HistoryBoard(cr);
    TotalPlaque(cr, bold);
    NearRail(cr);
    DrawRouletteButtonSlots(cr);
    return table;
}

std::uint32_t SpotPickColour(int spot)
{
    // Five bits of red and six of green carry the spot, so 16-bit colour keeps every spot apart.
    const auto red = static_cast<std::uint32_t>(spot % 32) * 8 + 4;
    const auto green = static_cast<std::uint32_t>(spot / 32) * 40 + 20;
    return red << 16 | green << 8 | 0xA0;
}

TCairoCanvas MakeRoulettePickMap()
{
    TCairoCanvas map(kPickMapWidth, kPickMapHeight);
    for (int y = 0; y < kPickMapHeight; ++y)
        for (int x = 0; x < kPickMapWidth; ++x) {
            // Each pixel is classified at its centre, mapped into layout units. Spot 0 means no
            // spot and is painted black.
            const int spot = SpotAtLayoutPoint(PickMapToLayout({x + 0.5, y + 0.5}));
            map.SetPixel(x, y, Opaque(spot ? SpotPickColour(spot) : 0));
        }
    // The pixels were written directly, so cairo is told they changed.
    cairo_surface_mark_dirty(map.Surface());
    return map;
}

TCairoCanvas MakeHistoryGlyphs(const TFontFace& bold)
{
    TCairoCanvas glyphs(kHistoryGlyphWidth, kRouletteNumbers * kHistoryGlyphHeight);
    cairo_t* cr = glyphs.Context();
    // The whole sheet is painted dark first, so the corners outside each rounded tile are not left
    // transparent.
    SetColour(cr, Rgb(0x0A0A0B));
    cairo_paint(cr);
    for (int n = 0; n <= kHighestNumber; ++n) {
        const double top = n * kHistoryGlyphHeight;
        // Row n starts at n × kHistoryGlyphHeight. The 0.5 inset keeps the 0.8-wide outline inside
        // the sheet.
        RoundedRectPath(cr, 0.5, top + 0.5, kHistoryGlyphWidth - 1, kHistoryGlyphHeight - 1, 3);
        // Zero gets the layout's green; other numbers get a red or a dark grey by IsRed.
        SetColour(cr, n == 0 ? kZeroGreen : IsRed(n) ? Rgb(0xC8202C) : Rgb(0x2A2A2E));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.8);
        SetColour(cr, kGold, 0.7);
        cairo_stroke(cr);
        SetColour(cr, Rgb(0xFFFFFF));
        CentredText(cr, bold, std::to_string(n), kHistoryGlyphWidth / 2.0, top + 10.2, 10.5);
    }
    return glyphs;
}

} // namespace korvella
