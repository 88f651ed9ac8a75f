// Shared drawing helpers of the card table pictures.
#include "assets/cardtable/ArtKit.h"

#include "games/cards/TablePlane.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace korvella
{

// Diamonds and hearts count as red; any other value, clubs and spades included, counts as black.
bool IsRedSuit(int suit)
{
    return suit == kDiamonds || suit == kHearts;
}

TRgb SuitColour(int suit)
{
    return IsRedSuit(suit) ? Rgb(0xC8102E) : Rgb(0x141414);
}

TPattern LinearGradient(double x0, double y0, double x1, double y1)
{
    return TPattern(cairo_pattern_create_linear(x0, y0, x1, y1));
}

// Adds the suit's outline to the current path without filling or stroking it, centred on (cx, cy),
// height tall and 0.9 of the height wide; e.g. height 20 gives a diamond from cy - 10 to cy + 10
// and 7.2 either side of cx.
void SuitPath(cairo_t* cr, int suit, double cx, double cy, double height)
{
    const double h = height;
    const double w = height * 0.9;
    switch (suit) {
    case kDiamonds:
        cairo_move_to(cr, cx, cy - h / 2);
        cairo_curve_to(cr, cx + w * 0.18, cy - h * 0.2, cx + w * 0.32, cy - h * 0.08, cx + w * 0.4, cy);
        cairo_curve_to(cr, cx + w * 0.32, cy + h * 0.08, cx + w * 0.18, cy + h * 0.2, cx, cy + h / 2);
        cairo_curve_to(cr, cx - w * 0.18, cy + h * 0.2, cx - w * 0.32, cy + h * 0.08, cx - w * 0.4, cy);
        cairo_curve_to(cr, cx - w * 0.32, cy - h * 0.08, cx - w * 0.18, cy - h * 0.2, cx, cy - h / 2);
        cairo_close_path(cr);
        break;
    case kHearts:
        cairo_move_to(cr, cx, cy + h / 2);
        cairo_curve_to(
            cr, cx - w * 0.12, cy + h * 0.3, cx - w * 0.5, cy + h * 0.08, cx - w * 0.5, cy - h * 0.2);
        cairo_curve_to(cr, cx - w * 0.5, cy - h * 0.45, cx - w * 0.2, cy - h * 0.55, cx, cy - h * 0.28);
        cairo_curve_to(
            cr, cx + w * 0.2, cy - h * 0.55, cx + w * 0.5, cy - h * 0.45, cx + w * 0.5, cy - h * 0.2);
        cairo_curve_to(cr, cx + w * 0.5, cy + h * 0.08, cx + w * 0.12, cy + h * 0.3, cx, cy + h / 2);
        cairo_close_path(cr);
        break;
    case kSpades:
        cairo_move_to(cr, cx, cy - h / 2);
        cairo_curve_to(
            cr, cx + w * 0.15, cy - h * 0.25, cx + w * 0.5, cy - h * 0.12, cx + w * 0.5, cy + h * 0.12);
        cairo_curve_to(
            cr, cx + w * 0.5, cy + h * 0.32, cx + w * 0.22, cy + h * 0.36, cx + w * 0.06, cy + h * 0.2);
        cairo_curve_to(
            cr, cx + w * 0.08, cy + h * 0.34, cx + w * 0.14, cy + h * 0.44, cx + w * 0.24, cy + h / 2);
        cairo_line_to(cr, cx - w * 0.24, cy + h / 2);
        cairo_curve_to(
            cr, cx - w * 0.14, cy + h * 0.44, cx - w * 0.08, cy + h * 0.34, cx - w * 0.06, cy + h * 0.2);
        cairo_curve_to(
            cr, cx - w * 0.22, cy + h * 0.36, cx - w * 0.5, cy + h * 0.32, cx - w * 0.5, cy + h * 0.12);
        cairo_curve_to(cr, cx - w * 0.5, cy - h * 0.12, cx - w * 0.15, cy - h * 0.25, cx, cy - h / 2);
        cairo_close_path(cr);
        break;
    // Any suit value not matched above is drawn as clubs.
    default: { // clubs: three leaves and a stem
        const double r = w * 0.22;
        // Each leaf starts a new sub-path so cairo_arc does not join it to the previous point with
        // a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy - h * 0.24, r, 0, 2 * std::numbers::pi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - w * 0.26, cy + h * 0.06, r, 0, 2 * std::numbers::pi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + w * 0.26, cy + h * 0.06, r, 0, 2 * std::numbers::pi);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - w * 0.1, cy - h * 0.1);
        cairo_line_to(cr, cx + w * 0.1, cy - h * 0.1);
        cairo_line_to(cr, cx + w * 0.1, cy + h * 0.06);
        cairo_line_to(cr, cx - w * 0.1, cy + h * 0.06);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - w * 0.04, cy);
        cairo_curve_to(
            cr, cx - w * 0.04, cy + h * 0.3, cx - w * 0.12, cy + h * 0.42, cx - w * 0.24, cy + h / 2);
        cairo_line_to(cr, cx + w * 0.24, cy + h / 2);
        cairo_curve_to(cr, cx + w * 0.12, cy + h * 0.42, cx + w * 0.04, cy + h * 0.3, cx + w * 0.04, cy);
        cairo_close_path(cr);
        break;
    }
    }
}

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r)
{
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    // The arcs run clockwise on screen from the top-right corner, each one's start joined to the
    // previous one's end by a straight side; r is used as given.
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Centres the text's ink, not its advance, on cx by starting x_bearing + width / 2 left of it;
// e.g. x_bearing 1 and width 40 start the pen at -21. scaleX squeezes or widens the text about cx
// because the scale follows the translate; save and restore keep the font and transform from
// reaching the caller.
void CentredText(cairo_t* cr, const TFontFace& face, const std::string& text, double cx, double baseline,
    double size, double scaleX)
{
    cairo_save(cr);
    face.Select(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_translate(cr, cx, baseline);
    cairo_scale(cr, scaleX, 1);
    cairo_move_to(cr, -(extents.x_bearing + extents.width / 2), 0);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// (x, y) are table units; ProjectPointF maps them to picture pixels.
void TableMoveTo(cairo_t* cr, double x, double y)
{
    const TPointF p = ProjectPointF(x, y);
    cairo_move_to(cr, p.X, p.Y);
}

void TableLineTo(cairo_t* cr, double x, double y)
{
    const TPointF p = ProjectPointF(x, y);
    cairo_line_to(cr, p.X, p.Y);
}

void TableSegment(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    // A straight table line is drawn as 24 projected points rather than its two projected ends, so
    // it follows the projection; it starts from the current point, so a move or line to (x0, y0)
    // must come first.
    constexpr int kSteps = 24;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        TableLineTo(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    }
}

void TableArc(cairo_t* cr, double cx, double cy, double radius, double a0, double a1)
{
    // About one step per 4 units of arc length, never fewer than 8; e.g. a full circle of radius
    // 40 gives 2π·40/4 ≈ 62 steps.
    const int steps = std::max(8, static_cast<int>(std::abs(a1 - a0) * radius / 4));
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        const double x = cx + radius * std::cos(a);
        const double y = cy + radius * std::sin(a);
        if (i == 0)
            TableMoveTo(cr, x, y);
        else
            TableLineTo(cr, x, y);
    }
}

void TableCircle(cairo_t* cr, double cx, double cy, double radius)
{
    cairo_new_sub_path(cr);
    TableArc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
}

void TableRoundedRect(cairo_t* cr, double left, double bottom, double right, double top, double radius)
{
    const double pi = std::numbers::pi;
    // The radius is cut to half the smaller side; e.g. radius 30 on a rectangle 40 wide gives 20,
    // so the two corners meet.
    const double r = std::min({radius, (right - left) / 2, (top - bottom) / 2});
    cairo_new_sub_path(cr);
    TableMoveTo(cr, left + r, bottom);
    TableSegment(cr, left + r, bottom, right - r, bottom);
    // Table y grows toward top, so the corners go bottom-right, top-right, top-left, bottom-left,
    // each as 8 projected points continuing from the side before it.
    for (int i = 1; i <= 8; ++i) {
        const double a = -pi / 2 + pi / 2 * i / 8;
        TableLineTo(cr, right - r + r * std::cos(a), bottom + r + r * std::sin(a));
    }
    TableSegment(cr, right, bottom + r, right, top - r);
    for (int i = 1; i <= 8; ++i) {
        const double a = pi / 2 * i / 8;
        TableLineTo(cr, right - r + r * std::cos(a), top - r + r * std::sin(a));
    }
    TableSegment(cr, right - r, top, left + r, top);
    for (int i = 1; i <= 8; ++i) {
        const double a = pi / 2 + pi / 2 * i / 8;
        TableLineTo(cr, left + r + r * std::cos(a), top - r + r * std::sin(a));
    }
    TableSegment(cr, left, top - r, left, bottom + r);
    for (int i = 1; i <= 8; ++i) {
        const double a = pi + pi / 2 * i / 8;
        TableLineTo(cr, left + r + r * std::cos(a), bottom + r + r * std::sin(a));
    }
    cairo_close_path(cr);
}

namespace
{

// How many screen pixels one table unit spans across and along the table near (x, y).
void LocalScale(double x, double y, double& across, double& along)
{
    // Central differences one unit either side of (x, y); halving the two-unit distance gives
    // pixels per unit.
    const TPointF a = ProjectPointF(x - 1, y);
    const TPointF b = ProjectPointF(x + 1, y);
    const TPointF c = ProjectPointF(x, y - 1);
    const TPointF d = ProjectPointF(x, y + 1);
    across = std::hypot(b.X - a.X, b.Y - a.Y) / 2;
    along = std::hypot(d.X - c.X, d.Y - c.Y) / 2;
}

} // namespace

void TableText(cairo_t* cr, const TFontFace& face, const std::string& text, double x, double y, double size,
    TRgb colour, double scaleX)
{
    double across = 1;
    double along = 1;
    LocalScale(x, y, across, along);
    const TPointF p = ProjectPointF(x, y);
    cairo_save(cr);
    face.Select(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Scaling by the local pixels per unit makes size a table measure, so the text foreshortens
    // like the table around it; it is not rotated.
    cairo_translate(cr, p.X, p.Y);
    cairo_scale(cr, across * scaleX, along);
    // Centres the ink box on the point both across and up.
    cairo_move_to(cr, -(extents.x_bearing + extents.width / 2), -(extents.y_bearing + extents.height / 2));
    // Filled as a path inside save and restore, so the caller's source colour comes back
    // afterwards.
    cairo_text_path(cr, text.c_str());
    SetColour(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

void TableArcText(cairo_t* cr, const TFontFace& face, const std::string& text, double cx, double cy,
    double radius, double size, TRgb colour, double letterSpacing, double centreAlong)
{
    cairo_save(cr);
    face.Select(cr, size);
    // Advances of every letter, in table units along the circle.
    std::vector<double> advances;
    double total = 0;
    for (char c : text) {
        const std::string letter(1, c);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, letter.c_str(), &extents);
        advances.push_back(extents.x_advance + letterSpacing);
        total += extents.x_advance + letterSpacing;
    }
    // Widths are measured at size before any scale and used as table units along the circle;
    // starting at centreAlong - total / 2 centres the run on centreAlong, where 0 is the top of
    // the circle.
    double along = centreAlong - total / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string letter(1, text[i]);
        const double mid = along + advances[i] / 2;
        // Letters run left to right across the top of the circle.
        const double angle = std::numbers::pi / 2 - mid / radius;
        const double x = cx + radius * std::cos(angle);
        const double y = cy + radius * std::sin(angle);
        // The letter's baseline direction on the screen, and its upright direction.
        const TPointF p = ProjectPointF(x, y);
        // q steps one unit along the clockwise tangent and u one unit outward along the radius;
        // their projected lengths are the local pixels per unit across and up the letter.
        const TPointF q = ProjectPointF(x + std::sin(angle), y - std::cos(angle));
        const TPointF u = ProjectPointF(x + std::cos(angle), y + std::sin(angle));
        const double baseAngle = std::atan2(q.Y - p.Y, q.X - p.X);
        const double across = std::hypot(q.X - p.X, q.Y - p.Y);
        const double up = std::hypot(u.X - p.X, u.Y - p.Y);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, letter.c_str(), &extents);
        cairo_save(cr);
        cairo_translate(cr, p.X, p.Y);
        cairo_rotate(cr, baseAngle);
        cairo_scale(cr, across, up);
        // Each letter is centred on its own advance at the circle point.
        cairo_move_to(cr, -extents.x_advance / 2, 0);
        cairo_text_path(cr, letter.c_str());
        cairo_restore(cr);
        along += advances[i];
    }
    // cairo keeps the path outside the saved state, so every letter's path survives the inner
    // restores and all of them are filled at once here.
    SetColour(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

double TFeltNoise::Next()
{
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^31 and subtracting 1 maps a 32-bit state onto -1 up to just under 1. A zero
    // state stays zero, so Next would then return -1 every time.
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

} // namespace korvella
