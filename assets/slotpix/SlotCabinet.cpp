// Painting the slot machine's cabinet and parts. Every part that the table lays over the cabinet is painted
// over the cabinet itself and cut out with a transparent colour, so its soft edges meet the cabinet exactly.
#include "assets/slotpix/SlotCabinet.h"

#include "assets/cardtable/ArtKit.h"
#include "assets/slotpix/SlotSymbols.h"
#include "games/machines/slot/SlotLayout.h"
#include "games/machines/slot/SlotRules.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace korvella
{

namespace
{

constexpr double kPi = std::numbers::pi;
// Where a transparent part lets the cabinet through (pure magenta, never painted).
constexpr std::uint32_t kKeyColour = 0xFFFF00FF;

// Indexed by button - 1. Button 1 has an empty label, and a '\n' makes ButtonFace split a label
// into two smaller lines.
const std::array<std::string, kSlotButtons> kButtonLabels {"", "MAX\nLINES", "SPIN", "ADD\nLINE", "CLEAR"};
// UTF-8 cent signs; indexed by coin - 1, so the fifth coin is "$1", which Coin draws larger.
const std::array<std::string, kCoinKinds> kCoinLabels {
    "5\xC2\xA2", "10\xC2\xA2", "20\xC2\xA2", "50\xC2\xA2", "$1"};

// Sets the source to a bright-dark-bright-dark band along the line (x0,y0)-(x1,y1). Callers give
// equal x's for a vertical sheen or equal y's for a horizontal one.
void Chrome(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    TPattern chrome = LinearGradient(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(chrome.get(), 0, 0.95, 0.95, 0.97);
    cairo_pattern_add_color_stop_rgb(chrome.get(), 0.45, 0.55, 0.56, 0.60);
    cairo_pattern_add_color_stop_rgb(chrome.get(), 0.55, 0.80, 0.81, 0.84);
    cairo_pattern_add_color_stop_rgb(chrome.get(), 1, 0.35, 0.35, 0.38);
    cairo_set_source(cr, chrome.get());
}

// Only y is used, so the gold runs pale at y0 to dark at y1 whatever the shape filled.
void Gold(cairo_t* cr, double y0, double y1)
{
    TPattern gold = LinearGradient(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0, 1.0, 0.95, 0.62);
    cairo_pattern_add_color_stop_rgb(gold.get(), 0.5, 0.93, 0.72, 0.22);
    cairo_pattern_add_color_stop_rgb(gold.get(), 1, 0.62, 0.40, 0.05);
    cairo_set_source(cr, gold.get());
}

// Text centred on (cx, cy) by its ink.
void CentredInk(
    cairo_t* cr, const TFontFace& face, const std::string& text, double cx, double cy, double size)
{
    face.Select(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Subtracting the ink box's bearing plus half its size puts the ink's centre on (cx, cy).
    // Example: x_bearing 1 and width 20 give a pen x of cx - 11.
    cairo_move_to(
        cr, cx - (extents.x_bearing + extents.width / 2), cy - (extents.y_bearing + extents.height / 2));
    cairo_show_text(cr, text.c_str());
}

// fill_preserve keeps the path so the chrome rim strokes exactly the filled outline; the stroke
// straddles the edge, so half of `rim` lies outside the box.
void Box(cairo_t* cr, double x, double y, double w, double h, double r, TRgb fill, double rim)
{
    RoundedRectPath(cr, x, y, w, h, r);
    SetColour(cr, fill);
    cairo_fill_preserve(cr);
    Chrome(cr, x, y, x, y + h);
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
}

// --- the cabinet --------------------------------------------------------------------------------------

void Room(cairo_t* cr)
{
    // Painted over the whole 800x600 canvas first; everything else draws over it.
    TPattern wall = LinearGradient(0, 0, 0, 600);
    cairo_pattern_add_color_stop_rgb(wall.get(), 0, 0.10, 0.02, 0.04);
    cairo_pattern_add_color_stop_rgb(wall.get(), 1, 0.24, 0.04, 0.08);
    cairo_set_source(cr, wall.get());
    cairo_paint(cr);
    // Soft light falling on the wall behind the machine.
    TPattern glow(cairo_pattern_create_radial(400, 260, 40, 400, 260, 460));
    cairo_pattern_add_color_stop_rgba(glow.get(), 0, 0.9, 0.3, 0.35, 0.35);
    cairo_pattern_add_color_stop_rgba(glow.get(), 1, 0.9, 0.3, 0.35, 0);
    cairo_set_source(cr, glow.get());
    cairo_paint(cr);
}

// The lacquer face is inset 8 px on each side of the chrome shell, leaving a chrome border. Both
// are 600 high from y 36 or 44, so they run past the canvas bottom and only their top corners show
// rounded.
void Body(cairo_t* cr)
{
    // The cabinet's sides in chrome, its face in deep wine lacquer.
    RoundedRectPath(cr, 196, 36, 422, 600, 26);
    Chrome(cr, 196, 0, 618, 0);
    cairo_fill(cr);
    RoundedRectPath(cr, 204, 44, 406, 600, 20);
    TPattern lacquer = LinearGradient(204, 0, 610, 0);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 0, 0.30, 0.02, 0.07);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 0.35, 0.62, 0.06, 0.14);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 0.65, 0.55, 0.04, 0.12);
    cairo_pattern_add_color_stop_rgb(lacquer.get(), 1, 0.26, 0.01, 0.05);
    cairo_set_source(cr, lacquer.get());
    cairo_fill(cr);
    // The sign box on top.
    RoundedRectPath(cr, 250, 0, 242, 70, 12);
    Chrome(cr, 250, 0, 250, 70);
    cairo_fill(cr);
    RoundedRectPath(cr, 256, 2, 230, 62, 9);
    SetColour(cr, Rgb(0x14050A));
    cairo_fill(cr);
}

// The neon lettering of the sign; lit, it glows.
void SignLetters(cairo_t* cr, const TFontFace& bold, double ox, double oy, bool lit)
{
    // 121 and 36 are offsets from the given origin; 121 is half the 242-wide sign box that Body
    // draws.
    const double cx = ox + 121;
    const double cy = oy + 36;
    cairo_save(cr);
    bold.Select(cr, 34);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "KORVELLA", &extents);
    cairo_move_to(
        cr, cx - (extents.x_bearing + extents.width / 2), cy - (extents.y_bearing + extents.height / 2));
    // The text becomes a path and is only stroked, never filled, so the letters read as tubes.
    cairo_text_path(cr, "KORVELLA");
    if (lit) {
        // Each stroke_preserve keeps the path for the next, narrower pass: widths 12, 7 and 3.5 at
        // rising alpha build the glow, and the thin pale stroke on top is the tube's core.
        for (const auto& [width, alpha] :
            std::array<std::pair<double, double>, 3> {{{12, 0.15}, {7, 0.3}, {3.5, 0.7}}}) {
            SetColour(cr, Rgb(0xFF3A6A), alpha);
            cairo_set_line_width(cr, width);
            cairo_stroke_preserve(cr);
        }
        SetColour(cr, Rgb(0xFFE4EE));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else {
        SetColour(cr, Rgb(0x5A1A2A));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    // Restoring also undoes the font choice, source and line width set above.
    cairo_restore(cr);
}

// The coins of the machine's pay-table row for exactly these symbols.
int RowPay(const TLineSymbols& symbols)
{
    // The search is linear and needs an exact symbol match, so each Entry row in PayTable must be
    // one the pay table really contains, or painting throws.
    for (const TPayRow& row : SlotPayTable)
        if (row.Symbols == symbols)
            return row.Coins;
    throw std::logic_error("the slot's pay table has no such row");
}

// The pay table behind glass: every triple, then the pairs and singles of the best pictures.
void PayTable(cairo_t* cr, const TSlotFaces& faces)
{
    // The stroke is 4 px wide, so the sheen is inset by 4 px to stay inside the chrome rim.
    Box(cr, 222, 80, 296, 152, 10, Rgb(0x0B0F2A), 4);
    TPattern sheen = LinearGradient(0, 80, 0, 232);
    cairo_pattern_add_color_stop_rgba(sheen.get(), 0, 0.4, 0.5, 1.0, 0.22);
    cairo_pattern_add_color_stop_rgba(sheen.get(), 1, 0.1, 0.1, 0.3, 0.0);
    RoundedRectPath(cr, 226, 84, 288, 144, 8);
    cairo_set_source(cr, sheen.get());
    cairo_fill(cr);
    Gold(cr, 92, 104);
    CentredInk(cr, faces.Bold, "PAYS IN COINS  -  EVERY LINE", 360, 98, 11);
    // Each entry shows one row of the machine's pay table; a reel without a picture of its own is labelled.
    // "any" is any symbol or the blank; "other" is any picture but a bell, "2 others" two pictures, not both
    // bells (a blank beside a 7 or two bells pays nothing).
    struct Entry {
        TLineSymbols Row;
        int Shown; // how many of the row's symbols are drawn, from reel 1
        // Label drawn in place of the reels this entry does not picture.
        const char* Rest;
    };
    // Row values double as pay-table keys: {1, 1, kBlank} shows two symbol-1 pictures then "any",
    // and pays whatever that exact row pays.
    const std::array<Entry, 8> entries {
        {{{1, 1, 1}, 3, ""}, {{2, 2, 2}, 3, ""}, {{3, 3, 3}, 3, ""}, {{4, 4, 4}, 3, ""}, {{5, 5, 5}, 3, ""},
            {{1, 1, kBlank}, 2, "any"}, {{2, 2, 1}, 2, "other"}, {{1, 3, 4}, 1, "2 others"}}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // Entries 0-3 fill the left column at x 236 and 4-7 the right at x 380; rows fall at y
        // 126, 156, 186 and 216.
        const double x = i < 4 ? 236 : 380;
        const double y = 126 + 30 * static_cast<double>(i % 4);
        // Symbols are 26 px apart from x + 14; in the left column they sit at 250, 276 and 302.
        const auto column = [x](double s) { return x + 14 + 26 * s; };
        for (int s = 0; s < entry.Shown; ++s) {
            cairo_save(cr);
            cairo_translate(cr, column(s), y);
            DrawSlotSymbol(cr, faces.Bold, entry.Row[static_cast<std::size_t>(s)], 20);
            cairo_restore(cr);
        }
        if (entry.Shown < kSlotReels) {
            SetColour(cr, Rgb(0xB8C4FF));
            // The label is centred between the first undrawn column and the last; with three reels
            // and Shown = 1 that is midway between column(1) and column(2), x + 53.
            CentredInk(cr, faces.Bold, entry.Rest, (column(entry.Shown) + column(kSlotReels - 1)) / 2, y, 9);
        }
        Gold(cr, y - 8, y + 8);
        // The pay is looked up rather than written here, so the printed figures follow the pay
        // table.
        CentredInk(cr, faces.Bold, std::to_string(RowPay(entry.Row)), x + 110, y, 15);
    }
}

// The lit halo reaches 1.6 r, beyond the bulb. The glass gradient's focus sits up and left of
// centre, giving a highlight.
void Bulb(cairo_t* cr, double cx, double cy, double r, bool lit)
{
    if (lit) {
        TPattern halo(cairo_pattern_create_radial(cx, cy, r * 0.3, cx, cy, r * 1.6));
        cairo_pattern_add_color_stop_rgba(halo.get(), 0, 1.0, 0.95, 0.7, 0.9);
        cairo_pattern_add_color_stop_rgba(halo.get(), 1, 1.0, 0.6, 0.2, 0);
        cairo_set_source(cr, halo.get());
        cairo_arc(cr, cx, cy, r * 1.6, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    TPattern glass(cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r));
    if (lit) {
        cairo_pattern_add_color_stop_rgb(glass.get(), 0, 1.0, 1.0, 0.95);
        cairo_pattern_add_color_stop_rgb(glass.get(), 1, 1.0, 0.75, 0.25);
    } else {
        cairo_pattern_add_color_stop_rgb(glass.get(), 0, 0.75, 0.62, 0.45);
        cairo_pattern_add_color_stop_rgb(glass.get(), 1, 0.32, 0.20, 0.10);
    }
    cairo_set_source(cr, glass.get());
    cairo_fill(cr);
}

void Star(cairo_t* cr, double cx, double cy, double r, bool lit)
{
    if (lit) {
        TPattern halo(cairo_pattern_create_radial(cx, cy, 2, cx, cy, r * 0.98));
        cairo_pattern_add_color_stop_rgba(halo.get(), 0, 1.0, 1.0, 0.85, 0.95);
        cairo_pattern_add_color_stop_rgba(halo.get(), 1, 1.0, 0.8, 0.3, 0);
        cairo_set_source(cr, halo.get());
        cairo_arc(cr, cx, cy, r * 0.98, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Ten vertices 36 degrees apart starting straight up; even ones lie on the 0.62 r tip circle
    // and odd ones on the 0.26 r notch circle, making a five-pointed star.
    for (int point = 0; point < 10; ++point) {
        const double angle = -kPi / 2 + point * kPi / 5;
        const double radius = point % 2 == 0 ? r * 0.62 : r * 0.26;
        const double x = cx + radius * std::cos(angle);
        const double y = cy + radius * std::sin(angle);
        point == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    SetColour(cr, lit ? Rgb(0xFFF6C8) : Rgb(0x7A5A28));
    cairo_fill_preserve(cr);
    SetColour(cr, lit ? Rgb(0xFFC040) : Rgb(0x3A2810));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// `light` runs 1..kSlotLights and indexes the tables at light - 1. Light 1 is the star sized by
// its box's width, the last light is the sign lettering at its box's origin, and the rest are
// radius-8 bulbs at their boxes' centres.
void LightAt(cairo_t* cr, const TSlotFaces& faces, int light, bool lit)
{
    const TSlotPoint at = kLightPositions[static_cast<std::size_t>(light - 1)];
    const TSlotPoint size = kLightSizes[static_cast<std::size_t>(light - 1)];
    if (light == 1)
        Star(cr, at.X + size.X / 2.0, at.Y + size.Y / 2.0, size.X / 2.0, lit);
    else if (light == kSlotLights)
        SignLetters(cr, faces.Bold, at.X, at.Y, lit);
    else
        Bulb(cr, at.X + size.X / 2.0, at.Y + size.Y / 2.0, 8, lit);
}

void BulbBand(cairo_t* cr)
{
    RoundedRectPath(cr, 236, 240, 272, 50, 10);
    Chrome(cr, 0, 240, 0, 290);
    cairo_fill(cr);
    RoundedRectPath(cr, 240, 244, 264, 42, 8);
    SetColour(cr, Rgb(0x2A0810));
    cairo_fill(cr);
    // Sockets are drawn for lights 2..6 at a fixed +13 offset and radius 11, as if each box were
    // 26 px square; PaintCabinetBase paints the bulbs after this so they sit on top.
    for (int light = 2; light <= 6; ++light) {
        const TSlotPoint at = kLightPositions[static_cast<std::size_t>(light - 1)];
        cairo_arc(cr, at.X + 13, at.Y + 13, 11, 0, 2 * kPi);
        Chrome(cr, at.X, at.Y, at.X + 26, at.Y + 26);
        cairo_fill(cr);
    }
}

// Line markers: a small plate with the line's number where the line meets the window's edge.
void Markers(cairo_t* cr, const TSlotFaces& faces, int x, bool left, bool lit)
{
    for (int line = 1; line <= kMaxLines; ++line) {
        const TMarkerRows rows = kLineMarkers[static_cast<std::size_t>(line - 1)];
        const int first = left ? rows.LeftFirst : rows.RightFirst;
        const int last = left ? rows.LeftLast : rows.RightLast;
        // The half-pixel offsets on x and top put the 1-px outline on pixel centres, and the width
        // shrinks by 1 to keep the plate inside kMarkerWidth.
        const double top = kMarkerTop + first + 0.5;
        const double height = last - first;
        RoundedRectPath(cr, x + 0.5, top, kMarkerWidth - 1, height, 3);
        SetColour(cr, lit ? Rgb(0xFFD23A) : Rgb(0x4A1018));
        cairo_fill_preserve(cr);
        SetColour(cr, lit ? Rgb(0xFFF4C0) : Rgb(0x2A060C));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        SetColour(cr, lit ? Rgb(0x5A0A0A) : Rgb(0xA05060));
        CentredInk(cr, faces.Bold, std::to_string(line), x + kMarkerWidth / 2.0, top + height / 2, 11);
    }
}

// The cabinet always shows the markers unlit; PaintLitMarkers relights them and cuts out only the
// pixels that change.
void ReelWindow(cairo_t* cr, const TSlotFaces& faces)
{
    RoundedRectPath(cr, 220, 338, 300, 142, 12);
    Chrome(cr, 0, 338, 0, 480);
    cairo_fill(cr);
    RoundedRectPath(cr, 226, 344, 288, 130, 8);
    SetColour(cr, Rgb(0x12040A));
    cairo_fill(cr);
    cairo_rectangle(cr, kReelViewX, kReelViewY, kReelViewWidth, kReelViewHeight);
    SetColour(cr, Rgb(0x000000));
    cairo_fill(cr);
    Markers(cr, faces, kLeftMarkerX, true, false);
    Markers(cr, faces, kRightMarkerX, false, false);
}

void Panel(cairo_t* cr, const TSlotFaces& faces)
{
    Box(cr, 522, 338, 76, 142, 8, Rgb(0x0A0A0C), 3);
    // One dark well per display, 2 px taller than kRedDigitHeight above and below, in the same
    // colour as the background of PaintRedDigits' strip.
    for (const int y : {kWinDigitsY, kBetDigitsY, kLinesDigit.Y}) {
        cairo_rectangle(cr, 527, y - 2, 64, kRedDigitHeight + 4);
        SetColour(cr, Rgb(0x1E0404));
        cairo_fill(cr);
    }
    SetColour(cr, Rgb(0xD0B070));
    const std::array<std::pair<const char*, int>, 2> labels {
        {{"WIN", kWinDigitsY + 29}, {"BET", kBetDigitsY + 29}}};
    for (const auto& [label, y] : labels)
        CentredInk(cr, faces.Bold, label, 559, y, 10);
    CentredInk(cr, faces.Bold, "LINES", 566, kLinesDigit.Y + 9, 10);
}

void ButtonFace(cairo_t* cr, const TSlotFaces& faces, int button, int state)
{
    // state 0 dark, 1 lit, 2 pressed.
    const double x = ButtonLeft(button) + 3;
    const double w = kButtonWidths[static_cast<std::size_t>(button - 1)] - 6;
    const double y = kButtonRowY + 5 + (state == 2 ? 3 : 0);
    const double h = kButtonHeight - 12;
    const std::array<TRgb, kSlotButtons> hues {
        Rgb(0x505058), Rgb(0x2E6BD8), Rgb(0xE02A2A), Rgb(0x2EA84A), Rgb(0xE0A020)};
    const TRgb hue = hues[static_cast<std::size_t>(button - 1)];
    // The hue is scaled by level. For the lit SPIN button (red 0xE0, about 0.88), the top stop is
    // min(1, 0.88 + 0.25) = 1.0 and the bottom 0.88 x 0.55, about 0.48.
    const double level = state == 0 ? 0.32 : state == 1 ? 1.0 : 0.78;
    if (state != 2) {
        RoundedRectPath(cr, x, y + 4, w, h, 7);
        SetColour(cr, Rgb(0x000000), 0.5);
        cairo_fill(cr);
    }
    RoundedRectPath(cr, x, y, w, h, 7);
    TPattern face = LinearGradient(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(face.get(), 0, std::min(1.0, hue.Red * level + 0.25 * level),
        std::min(1.0, hue.Green * level + 0.25 * level), std::min(1.0, hue.Blue * level + 0.25 * level));
    cairo_pattern_add_color_stop_rgb(
        face.get(), 1, hue.Red * level * 0.55, hue.Green * level * 0.55, hue.Blue * level * 0.55);
    cairo_set_source(cr, face.get());
    cairo_fill_preserve(cr);
    Chrome(cr, x, y, x, y + h);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (state == 1) {
        TPattern glow(cairo_pattern_create_radial(x + w / 2, y + h / 2, 2, x + w / 2, y + h / 2, w / 1.6));
        cairo_pattern_add_color_stop_rgba(glow.get(), 0, 1, 1, 1, 0.35);
        cairo_pattern_add_color_stop_rgba(glow.get(), 1, 1, 1, 1, 0);
        RoundedRectPath(cr, x + 2, y + 2, w - 4, h - 4, 6);
        cairo_set_source(cr, glow.get());
        cairo_fill(cr);
    }
    // Single-line labels use size 13; two-line labels use size 10, set 6.5 px above and below the
    // centre.
    const std::string& label = kButtonLabels[static_cast<std::size_t>(button - 1)];
    SetColour(cr, state == 0 ? Rgb(0x8A8A8A) : Rgb(0xFFFFFF), state == 0 ? 0.55 : 1.0);
    const auto newline = label.find('\n');
    if (newline == std::string::npos) {
        CentredInk(cr, faces.Bold, label, x + w / 2, y + h / 2, 13);
    } else {
        CentredInk(cr, faces.Bold, label.substr(0, newline), x + w / 2, y + h / 2 - 6.5, 10);
        CentredInk(cr, faces.Bold, label.substr(newline + 1), x + w / 2, y + h / 2 + 6.5, 10);
    }
}

void ButtonDeck(cairo_t* cr, const TSlotFaces& faces)
{
    RoundedRectPath(cr, 222, 478, 376, 122, 10);
    Chrome(cr, 0, 478, 0, 520);
    cairo_fill(cr);
    RoundedRectPath(cr, 226, 481, 368, 119, 8);
    SetColour(cr, Rgb(0x18181C));
    cairo_fill(cr);
    // Every button, including the unlabelled button 1, is painted dark here; PaintSlotButtons
    // relights only buttons 2 and up, so button 1 keeps this look.
    for (int button = 1; button <= kSlotButtons; ++button)
        ButtonFace(cr, faces, button, 0);
    SetColour(cr, Rgb(0x9A8A70));
    CentredInk(cr, faces.Regular, "choose a coin on the right, the lines here, and pull", 410, 550, 10);
}

// The lit halo is a thin ring from 0.8 r to 1.12 r. The 24 milled marks fall every 15 degrees, on
// the rim's outer 2.5 px.
void Coin(cairo_t* cr, const TSlotFaces& faces, double cx, double cy, int coin, bool lit)
{
    const double r = 13;
    if (lit) {
        TPattern halo(cairo_pattern_create_radial(cx, cy, r * 0.8, cx, cy, r * 1.12));
        cairo_pattern_add_color_stop_rgba(halo.get(), 0, 1, 0.9, 0.4, 0.9);
        cairo_pattern_add_color_stop_rgba(halo.get(), 1, 1, 0.9, 0.4, 0);
        cairo_set_source(cr, halo.get());
        cairo_arc(cr, cx, cy, r * 1.12, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    TPattern metal(cairo_pattern_create_radial(cx - 4, cy - 4, 1, cx, cy, r));
    if (lit) {
        cairo_pattern_add_color_stop_rgb(metal.get(), 0, 1.0, 0.97, 0.75);
        cairo_pattern_add_color_stop_rgb(metal.get(), 1, 0.85, 0.6, 0.1);
    } else {
        cairo_pattern_add_color_stop_rgb(metal.get(), 0, 0.55, 0.55, 0.58);
        cairo_pattern_add_color_stop_rgb(metal.get(), 1, 0.28, 0.28, 0.3);
    }
    cairo_set_source(cr, metal.get());
    cairo_fill(cr);
    // Milled edge marks round the rim.
    for (int mark = 0; mark < 24; ++mark) {
        const double a = mark * kPi / 12;
        cairo_move_to(cr, cx + (r - 2.5) * std::cos(a), cy + (r - 2.5) * std::sin(a));
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    SetColour(cr, lit ? Rgb(0x8A5A00) : Rgb(0x202024));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    SetColour(cr, lit ? Rgb(0x4A2000) : Rgb(0xC8C8CC));
    CentredInk(cr, faces.Bold, kCoinLabels[static_cast<std::size_t>(coin - 1)], cx, cy, coin == 5 ? 11 : 9);
}

void CoinColumn(cairo_t* cr, const TSlotFaces& faces)
{
    Box(cr, 694, 306, 52, 186, 10, Rgb(0x1A0A0E), 3);
    SetColour(cr, Rgb(0xD0B070));
    CentredInk(cr, faces.Bold, "COIN", 720, 322, 11);
    // The centre formula matches PaintLitCoins exactly, so the lit coins land pixel for pixel over
    // these.
    for (int coin = 1; coin <= kCoinKinds; ++coin)
        Coin(cr, faces, kCoinX + kCoinWidth / 2.0,
            kCoinTop + kCoinRowHeight * (coin - 1) + kCoinRowHeight / 2.0, coin, false);
}

// The handle: a chrome rod on a pivot at the cabinet's side with a red ball, turned `degrees` from upright
// towards the player.
void Handle(cairo_t* cr, double degrees)
{
    // The rod is drawn only vertically. Its tip sits at pivotY - 112 cos a, 112 px above the pivot
    // at 0 degrees and about 35 px below it at 108; nearness = sin a thickens the rod from 7 to 10
    // px.
    const double pivotX = kHandleAt.X + 30;
    const double pivotY = kHandleAt.Y + 140;
    const double length = 112;
    const double a = degrees * kPi / 180;
    const double tipY = pivotY - length * std::cos(a);
    const double nearness = std::sin(a);
    // The mount on the cabinet's side.
    RoundedRectPath(cr, kHandleAt.X + 2, pivotY - 26, 34, 52, 8);
    Chrome(cr, kHandleAt.X, 0, kHandleAt.X + 36, 0);
    cairo_fill(cr);
    // The rod, thicker as it comes nearer.
    cairo_move_to(cr, pivotX, pivotY);
    cairo_line_to(cr, pivotX, tipY);
    Chrome(cr, pivotX - 5, 0, pivotX + 5, 0);
    cairo_set_line_width(cr, 7 + 3 * nearness);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The pivot cap.
    cairo_arc(cr, pivotX, pivotY, 10, 0, 2 * kPi);
    Chrome(cr, pivotX - 10, pivotY - 10, pivotX + 10, pivotY + 10);
    cairo_fill(cr);
    // The ball.
    const double r = 17 * (1 + 0.3 * nearness);
    cairo_arc(cr, pivotX, tipY, r, 0, 2 * kPi);
    TPattern ball(cairo_pattern_create_radial(pivotX - r * 0.35, tipY - r * 0.4, r * 0.1, pivotX, tipY, r));
    cairo_pattern_add_color_stop_rgb(ball.get(), 0, 1.0, 0.75, 0.75);
    cairo_pattern_add_color_stop_rgb(ball.get(), 0.4, 0.9, 0.05, 0.08);
    cairo_pattern_add_color_stop_rgb(ball.get(), 1, 0.35, 0.0, 0.02);
    cairo_set_source(cr, ball.get());
    cairo_fill(cr);
}

// One angle per handle frame, indexed by frame; frame 0 is upright.
constexpr std::array<double, kHandleFrames> kHandleAngles {0, 22, 44, 66, 88, 108};

// The part of `picture` (painted over the whole screen) at (x, y, w, h), with the transparent colour wherever
// it equals the cabinet.
TCairoCanvas CutOut(const TCairoCanvas& picture, const TCairoCanvas& cabinet, int x, int y, int w, int h)
{
    // `picture` and `cabinet` must be painted in the same screen layout and cover (x, y, w, h).
    // Every pixel the two share becomes the key colour, leaving only what the painting changed.
    TCairoCanvas part(w, h);
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            const std::uint32_t pixel = picture.Pixel(x + column, y + row);
            const bool same = pixel == cabinet.Pixel(x + column, y + row);
            // A painted pixel that happens to be the transparent colour is nudged off it.
            part.SetPixel(column, row, same ? kKeyColour : pixel == kKeyColour ? 0xFFFF04FF : pixel);
        }
    // Forces the part's top-left pixel to the key colour, even where the two pictures differ
    // there.
    part.SetPixel(0, 0, kKeyColour);
    return part;
}

// Painting the source at (-x, -y) copies just that rectangle. A full 800x600 crop yields a copy
// that can be drawn on without touching the caller's picture.
TCairoCanvas Crop(const TCairoCanvas& picture, int x, int y, int w, int h)
{
    TCairoCanvas part(w, h);
    cairo_set_source_surface(part.Context(), picture.Surface(), -x, -y);
    cairo_paint(part.Context());
    return part;
}

// The cabinet with everything unlit but without the handle.
TCairoCanvas PaintCabinetBase(const TSlotFaces& faces)
{
    // Later calls overdraw earlier ones. The bulbs follow BulbBand to sit on its sockets, and
    // every light is painted unlit so lit pictures can be cut against this base.
    TCairoCanvas canvas(800, 600);
    cairo_t* cr = canvas.Context();
    Room(cr);
    Body(cr);
    LightAt(cr, faces, kSlotLights, false);
    PayTable(cr, faces);
    LightAt(cr, faces, 1, false);
    BulbBand(cr);
    for (int light = 2; light < kSlotLights; ++light)
        LightAt(cr, faces, light, false);
    ReelWindow(cr, faces);
    Panel(cr, faces);
    ButtonDeck(cr, faces);
    CoinColumn(cr, faces);
    return canvas;
}

TCairoCanvas WithHandle(const TSlotFaces& faces, int frame)
{
    TCairoCanvas canvas = PaintCabinetBase(faces);
    // The handle is painted last, over everything else.
    Handle(canvas.Context(), kHandleAngles[static_cast<std::size_t>(frame)]);
    return canvas;
}

} // namespace

TCairoCanvas PaintSlotCabinet(const TSlotFaces& faces)
{
    return WithHandle(faces, 0);
}

TCairoCanvas PaintSlotButtons(const TCairoCanvas& cabinet, const TSlotFaces& faces, bool pressed)
{
    // Works on a copy, so the cabinet passed in stays unlit for other pictures.
    TCairoCanvas screen = Crop(cabinet, 0, 0, 800, 600);
    for (int button = 2; button <= kSlotButtons; ++button)
        ButtonFace(screen.Context(), faces, button, pressed ? 2 : 1);
    // Only the button row is kept, whole and opaque, unlike the cut-out parts.
    return Crop(screen, kButtonRowX, kButtonRowY, kButtonRowWidth, kButtonHeight);
}

TCairoCanvas PaintRedDigits(const TSlotFaces& faces)
{
    // Ten cells of kRedDigitWidth; digit d fills cell d on the same dark background as the Panel
    // wells.
    TCairoCanvas canvas(10 * kRedDigitWidth, kRedDigitHeight);
    cairo_t* cr = canvas.Context();
    SetColour(cr, Rgb(0x1E0404));
    cairo_paint(cr);
    for (int digit = 0; digit <= 9; ++digit) {
        const double cx = kRedDigitWidth * digit + kRedDigitWidth / 2.0;
        // A faint glow behind each glyph, as on a lit display.
        SetColour(cr, Rgb(0xFF2010), 0.35);
        CentredInk(cr, faces.Bold, std::to_string(digit), cx, kRedDigitHeight / 2.0, 16.5);
        SetColour(cr, Rgb(0xFF5A30));
        CentredInk(cr, faces.Bold, std::to_string(digit), cx, kRedDigitHeight / 2.0, 15);
    }
    return canvas;
}

TCairoCanvas PaintHandleFrame(const TSlotFaces& faces, int frame)
{
    // Frame 0 is a plain opaque crop; later frames keep only the pixels that differ from frame 0,
    // which means painting the whole cabinet twice.
    const TCairoCanvas pulled = WithHandle(faces, frame);
    if (frame == 0)
        return Crop(pulled, kHandleAt.X, kHandleAt.Y, kHandleWidth, kHandleHeight);
    // Drawn over frame 0: transparent wherever the two agree.
    return CutOut(pulled, WithHandle(faces, 0), kHandleAt.X, kHandleAt.Y, kHandleWidth, kHandleHeight);
}

TCairoCanvas PaintLitCoins(const TCairoCanvas& cabinet, const TSlotFaces& faces)
{
    TCairoCanvas screen = Crop(cabinet, 0, 0, 800, 600);
    for (int coin = 1; coin <= kCoinKinds; ++coin)
        Coin(screen.Context(), faces, kCoinX + kCoinWidth / 2.0,
            kCoinTop + kCoinRowHeight * (coin - 1) + kCoinRowHeight / 2.0, coin, true);
    // The whole coin column is kept opaque; kCoinKinds rows high from kCoinTop.
    return Crop(screen, kCoinX, kCoinTop, kCoinWidth, kCoinRowHeight * kCoinKinds);
}

TCairoCanvas PaintLitMarkers(const TCairoCanvas& cabinet, const TSlotFaces& faces, bool left)
{
    TCairoCanvas screen = Crop(cabinet, 0, 0, 800, 600);
    const int x = left ? kLeftMarkerX : kRightMarkerX;
    Markers(screen.Context(), faces, x, left, true);
    // `cabinet` must show the markers unlit, as PaintSlotCabinet does, or unchanged pixels would
    // not match and stay opaque.
    return CutOut(screen, cabinet, x, kMarkerTop, kMarkerWidth, kMarkerHeight);
}

TCairoCanvas PaintLitLight(const TCairoCanvas& cabinet, const TSlotFaces& faces, int light)
{
    TCairoCanvas screen = Crop(cabinet, 0, 0, 800, 600);
    LightAt(screen.Context(), faces, light, true);
    const TSlotPoint at = kLightPositions[static_cast<std::size_t>(light - 1)];
    const TSlotPoint size = kLightSizes[static_cast<std::size_t>(light - 1)];
    // The cut is taken over that light's box only, so the halo of a bulb is clipped to its
    // kLightSizes entry.
    return CutOut(screen, cabinet, at.X, at.Y, size.X, size.Y);
}

TCairoCanvas PaintReelGlass()
{
    TCairoCanvas canvas(kReelViewWidth, kReelViewHeight);
    cairo_t* cr = canvas.Context();
    // The glass starts black; the top fade and both diagonal bands are white at low alpha over it.
    SetColour(cr, Rgb(0x000000));
    cairo_paint(cr);
    // A bright edge along the top of the glass fading down, and a soft diagonal reflection.
    TPattern top = LinearGradient(0, 0, 0, 30);
    cairo_pattern_add_color_stop_rgba(top.get(), 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(top.get(), 1, 1, 1, 1, 0);
    cairo_set_source(cr, top.get());
    cairo_paint(cr);
    cairo_move_to(cr, 40, 0);
    cairo_line_to(cr, 95, 0);
    cairo_line_to(cr, 50, kReelViewHeight);
    cairo_line_to(cr, -5, kReelViewHeight);
    cairo_close_path(cr);
    TPattern band = LinearGradient(20, 0, 80, 0);
    cairo_pattern_add_color_stop_rgba(band.get(), 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(band.get(), 0.5, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(band.get(), 1, 1, 1, 1, 0);
    cairo_set_source(cr, band.get());
    cairo_fill(cr);
    cairo_move_to(cr, 110, 0);
    cairo_line_to(cr, 122, 0);
    cairo_line_to(cr, 77, kReelViewHeight);
    cairo_line_to(cr, 65, kReelViewHeight);
    cairo_close_path(cr);
    SetColour(cr, Rgb(0xFFFFFF), 0.12);
    cairo_fill(cr);
    return canvas;
}

TCairoCanvas PaintReelSeparator()
{
    // A 14x115 strip in horizontal chrome, shaded towards black at both ends over the outer 30
    // percent of its height.
    TCairoCanvas canvas(14, 115);
    cairo_t* cr = canvas.Context();
    Chrome(cr, 0, 0, 14, 0);
    cairo_paint(cr);
    // Darker where the strip meets the reels' shadowed edges.
    TPattern shade = LinearGradient(0, 0, 0, 115);
    cairo_pattern_add_color_stop_rgba(shade.get(), 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(shade.get(), 0.3, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade.get(), 0.7, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade.get(), 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, shade.get());
    cairo_paint(cr);
    return canvas;
}

} // namespace korvella
