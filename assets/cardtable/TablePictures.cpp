// Felt, rails, printed boxes and lettering of the card tables.
#include "assets/cardtable/TablePictures.h"

#include "assets/cardtable/ArtKit.h"
#include "assets/cardtable/ButtonPictures.h"
#include "assets/cardtable/ChipPictures.h"
#include "games/cards/TCardTable.h"
#include "games/cards/TablePlane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korvella
{

namespace
{

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kPi = std::numbers::pi;
const TRgb kPrint = Rgb(0xF3E3B0); // the felt's printed lines and letters
const TRgb kGold = Rgb(0xE8C25A);

struct TFelt {
    std::uint32_t Light;
    std::uint32_t Dark;
};

TFelt FeltOf(TTableKind kind)
{
    switch (kind) {
    case TTableKind::CaribbeanPoker:
        return {0x1D5C8A, 0x0A2642}; // deep blue
    case TTableKind::War:
        return {0x8E1F2A, 0x3E0A10}; // burgundy
    case TTableKind::Blackjack:
        break;
    }
    return {0x1E7A3C, 0x0A3318}; // casino green
}

// The felt: lit from above the middle of the table, with a fine woven grain.
void Felt(TCairoCanvas& canvas, TFelt felt)
{
    const TRgb light = Rgb(felt.Light);
    const TRgb dark = Rgb(felt.Dark);
    TFeltNoise noise(0x6b6f7276u);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x - 400.0) / 520.0;
            const double dy = (y - 230.0) / 420.0;
            const double t = std::clamp(std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            const double grain = noise.Next() * 0.018 + ((x + y) % 2 == 0 ? 0.006 : -0.006);
            auto mix = [&](double a, double b) { return std::clamp(a + (b - a) * t * t + grain, 0.0, 1.0); };
            const auto r = static_cast<std::uint32_t>(std::lround(mix(light.Red, dark.Red) * 255));
            const auto g = static_cast<std::uint32_t>(std::lround(mix(light.Green, dark.Green) * 255));
            const auto b = static_cast<std::uint32_t>(std::lround(mix(light.Blue, dark.Blue) * 255));
            canvas.SetPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    }
    cairo_surface_mark_dirty(canvas.Surface());
}

// The near edge of the table: a padded leather arm rest the button panel and balance sit on.
constexpr double kRailCentreY = 700;
constexpr double kRailRadius = 951;

void RailPath(cairo_t* cr)
{
    TableArc(cr, 0, kRailCentreY, kRailRadius, -kPi / 2 - 0.62, -kPi / 2 + 0.62);
}

void NearRail(cairo_t* cr)
{
    cairo_save(cr);
    // The shade the rail throws on the felt.
    RailPath(cr);
    cairo_set_line_width(cr, 14);
    SetColour(cr, Rgb(0x000000), 0.28);
    cairo_stroke(cr);
    RailPath(cr);
    cairo_line_to(cr, kWidth + 10, kHeight + 10);
    cairo_line_to(cr, -10, kHeight + 10);
    cairo_close_path(cr);
    const TPattern leather = LinearGradient(0, 430, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(leather.get(), 0, 0.33, 0.18, 0.09);
    cairo_pattern_add_color_stop_rgb(leather.get(), 0.25, 0.22, 0.11, 0.05);
    cairo_pattern_add_color_stop_rgb(leather.get(), 1, 0.1, 0.05, 0.02);
    cairo_set_source(cr, leather.get());
    cairo_fill(cr);
    // The padding's highlight and its stitching.
    RailPath(cr);
    cairo_set_line_width(cr, 3);
    SetColour(cr, Rgb(0xB07A48), 0.7);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 9);
    RailPath(cr);
    cairo_restore(cr);
    const double dash[] = {4, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Rgb(0xD9B27A), 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The far edge: the dealer's side, a dark rail with the dealer's chip rack before it.
void FarRail(cairo_t* cr)
{
    constexpr double railY = 300;
    cairo_save(cr);
    TableMoveTo(cr, -1400, railY);
    TableSegment(cr, -1400, railY, 1400, railY);
    cairo_line_to(cr, kWidth + 10, -10);
    cairo_line_to(cr, -10, -10);
    cairo_close_path(cr);
    const TPattern wood = LinearGradient(0, 0, 0, 26);
    cairo_pattern_add_color_stop_rgb(wood.get(), 0, 0.12, 0.06, 0.03);
    cairo_pattern_add_color_stop_rgb(wood.get(), 1, 0.32, 0.17, 0.08);
    cairo_set_source(cr, wood.get());
    cairo_fill(cr);
    // The rack: a brass-edged tray with columns of chips lying in it, set in front of the rail
    // and below the message line across the top of the screen (rows 5..29).
    constexpr double left = -170;
    constexpr double right = 170;
    constexpr double front = 232;
    constexpr double back = 276;
    TableRoundedRect(cr, left, front, right, back, 6);
    SetColour(cr, Rgb(0x1A0E08));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    SetColour(cr, Rgb(0xC9A24A));
    cairo_stroke(cr);
    const std::array<std::uint32_t, 8> colours {
        0x6A2C91, 0x202020, 0x1C8A3E, 0x1E4FB8, 0xC0182A, 0xECECE6, 0xC0182A, 0x1C8A3E};
    const double column = (right - left - 12) / colours.size();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const double x0 = left + 6 + column * static_cast<double>(i) + 2;
        const double x1 = x0 + column - 4;
        // Chips on edge, seen as stripes across the column.
        for (double y = front + 4; y < back - 4; y += 3.2) {
            TableMoveTo(cr, x0, y);
            TableSegment(cr, x0, y, x1, y);
            TableLineTo(cr, x1, y + 2.4);
            TableSegment(cr, x1, y + 2.4, x0, y + 2.4);
            cairo_close_path(cr);
        }
        SetColour(cr, Rgb(colours[i]));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The player's chip tray: a wooden rack along the five tray chips' line.
void ChipTray(cairo_t* cr, const std::array<TPoint, 5>& chips)
{
    const TPoint a = chips[4];
    const TPoint b = chips[0];
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double length = std::hypot(dx, dy);
    const double ux = dx / length;
    const double uy = dy / length;
    const double nx = -uy;
    const double ny = ux;
    auto corner = [&](double along, double side, double& x, double& y) {
        x = a.X + ux * along + nx * side;
        y = a.Y + uy * along + ny * side;
    };
    auto quad = [&](double from, double to, double halfWidth) {
        double x0, y0, x1, y1, x2, y2, x3, y3;
        corner(from, -halfWidth, x0, y0);
        corner(to, -halfWidth, x1, y1);
        corner(to, halfWidth, x2, y2);
        corner(from, halfWidth, x3, y3);
        TableMoveTo(cr, x0, y0);
        TableSegment(cr, x0, y0, x1, y1);
        TableSegment(cr, x1, y1, x2, y2);
        TableSegment(cr, x2, y2, x3, y3);
        TableSegment(cr, x3, y3, x0, y0);
        cairo_close_path(cr);
    };
    // The tray stops short beyond chip 1, clear of the button panel beside it.
    constexpr double nearEnd = 14;
    quad(-34, length + nearEnd, 30);
    SetColour(cr, Rgb(0x000000), 0.35);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    const TPattern wood = LinearGradient(0, 400, 200, 560);
    cairo_pattern_add_color_stop_rgb(wood.get(), 0, 0.45, 0.26, 0.12);
    cairo_pattern_add_color_stop_rgb(wood.get(), 1, 0.26, 0.13, 0.06);
    cairo_set_source(cr, wood.get());
    cairo_fill(cr);
    quad(-28, length + nearEnd - 4, 23);
    SetColour(cr, Rgb(0x140A05));
    cairo_fill(cr);
    // Grooves between the chip places and at the far end; the near end is the tray's own edge.
    for (int i = 0; i < 5; ++i) {
        const double along = -18 + (length + 36) * i / 5.0;
        quad(along - 1, along + 1, 23);
        SetColour(cr, Rgb(0x5A3418));
        cairo_fill(cr);
    }
    quad(-34, length + nearEnd, 30);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, Rgb(0xC9A24A), 0.8);
    cairo_stroke(cr);
}

void StrokePrint(cairo_t* cr, double width, double alpha = 0.85)
{
    cairo_set_line_width(cr, width);
    SetColour(cr, kPrint, alpha);
    cairo_stroke(cr);
}

// A betting circle where a box's chips stand, lettered below.
void BetCircle(cairo_t* cr, const TFontFace& bold, double x, double y, double radius, const char* label)
{
    TableCircle(cr, x, y, radius);
    SetColour(cr, Rgb(0x000000), 0.12);
    cairo_fill_preserve(cr);
    StrokePrint(cr, 2.2);
    TableCircle(cr, x, y, radius - 5);
    StrokePrint(cr, 0.9, 0.55);
    if (label)
        TableText(cr, bold, label, x, y - radius - 9, 11, kPrint, 1.0);
}

// The outline a box's cards are dealt into.
void CardBox(cairo_t* cr, double left, double bottom, double right, double top)
{
    TableRoundedRect(cr, left, bottom, right, top, 10);
    SetColour(cr, Rgb(0x000000), 0.1);
    cairo_fill_preserve(cr);
    StrokePrint(cr, 1.8);
}

void BlackjackMarkings(cairo_t* cr, const TFontFace& bold, const TFontFace& regular)
{
    const std::array<TPoint, 3> boxes {{{-206, -52}, {-10, -97}, {191, -59}}};
    for (const TPoint& box : boxes) {
        // Three overlapping cards in a row, each a little farther; the box reaches down round
        // the hand's total, which is written below the cards.
        CardBox(cr, box.X - 33, box.Y - 96, box.X + 67, box.Y + 34);
        BetCircle(cr, bold, box.X, box.Y + 62, 25, nullptr);
    }
    // The lettering stands left and right of the arrow that bobs over the middle box, below the
    // arrows over the outer boxes.
    constexpr double left = -70;
    constexpr double right = 126;
    TableArcText(cr, bold, "BLACKJACK PAYS 3 TO 2", 0, -1500, 1560, 11, kGold, 0.6, left);
    TableArcText(cr, regular, "Dealer must draw to 16", 0, -1500, 1541, 9.5, kPrint, 0.4, left);
    TableArcText(cr, bold, "INSURANCE PAYS 2 TO 1", 0, -1500, 1560, 11, kPrint, 0.6, right);
    TableArcText(cr, regular, "Dealer stands on all 17s", 0, -1500, 1541, 9.5, kPrint, 0.4, right);
    // The dealer's place.
    TableArc(cr, 40, 60, 120, 0.15 * kPi, 0.85 * kPi);
    StrokePrint(cr, 1.4, 0.5);
}

void CaribbeanMarkings(cairo_t* cr, const TFontFace& bold, const TFontFace& regular)
{
    for (int k = 1; k <= 5; ++k) {
        const double x = 60.0 * k - 180;
        CardBox(cr, x - 29, -144 - 39, x + 29, -144 + 39);
        TableRoundedRect(cr, x - 29, 105 - 39, x + 29, 105 + 39, 8);
        StrokePrint(cr, 1.0, 0.45);
    }
    BetCircle(cr, bold, 0, 0, 30, "ANTE");
    TableRoundedRect(cr, 27, -36, 128, 18, 12);
    StrokePrint(cr, 1.8);
    TableText(cr, bold, "BET", 77, -46, 11, kPrint);
    TableText(cr, bold, "DEALER", 0, 160, 12, kPrint);
    TableArcText(cr, bold, "CARIBBEAN POKER", 0, -1500, 1548, 15, kGold, 2.0);
    TableText(cr, regular, "Dealer qualifies with ace and king or better", 0, -64, 8.5, kPrint);
    // The pay table on the right of the felt.
    const std::array<std::pair<const char*, const char*>, 9> pays {{
        {"ROYAL FLUSH", "100 TO 1"},
        {"STRAIGHT FLUSH", "50 TO 1"},
        {"FOUR OF A KIND", "20 TO 1"},
        {"FULL HOUSE", "7 TO 1"},
        {"FLUSH", "5 TO 1"},
        {"STRAIGHT", "4 TO 1"},
        {"THREE OF A KIND", "3 TO 1"},
        {"TWO PAIRS", "2 TO 1"},
        {"ONE PAIR OR LESS", "1 TO 1"},
    }};
    TableRoundedRect(cr, 190, -60, 390, 112, 10);
    SetColour(cr, Rgb(0x000000), 0.15);
    cairo_fill_preserve(cr);
    StrokePrint(cr, 1.5);
    double y = 95;
    for (const auto& [hand, pay] : pays) {
        TableText(cr, regular, hand, 250, y, 9.5, kPrint, 0.95);
        TableText(cr, bold, pay, 345, y, 9.5, kGold, 0.95);
        y -= 18;
    }
}

void WarMarkings(cairo_t* cr, const TFontFace& bold, const TFontFace& regular)
{
    const std::array<TPoint, 5> boxes {{{-356, -15}, {-186, -117}, {5, -160}, {200, -121}, {340, -15}}};
    const std::array<TPoint, 5> tieScreen {{{141, 188}, {242, 252}, {386, 281}, {531, 257}, {643, 190}}};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TPoint box = boxes[i];
        CardBox(cr, box.X - 33, box.Y - 44, box.X + 67, box.Y + 34);
        BetCircle(cr, bold, box.X, box.Y + 60, 24, nullptr);
        // The tie bet's spot: the game keeps it as a screen point read back as table units.
        const double tx = tieScreen[i].X - 400;
        const double ty = 260 - tieScreen[i].Y;
        TableCircle(cr, tx, ty, 17);
        SetColour(cr, Rgb(0xE8C25A), 0.16);
        cairo_fill_preserve(cr);
        StrokePrint(cr, 1.6);
        TableText(cr, bold, "TIE", tx, ty - 24, 9, kGold);
    }
    TableArcText(cr, bold, "CASINO WAR", 0, -1500, 1708, 16, kGold, 3.0);
    TableArcText(cr, bold, "TIE PAYS 9 TO 1", 0, -1500, 1553, 11, kPrint, 1.0);
    TableText(cr, regular, "Tie: go to war or surrender half", 0, 34, 8.5, kPrint);
}

} // namespace

TCairoCanvas MakeTablePicture(TTableKind kind, const TFontFace& bold, const TFontFace& regular)
{
    TCairoCanvas table(kWidth, kHeight);
    Felt(table, FeltOf(kind));
    cairo_t* cr = table.Context();
    FarRail(cr);
    switch (kind) {
    case TTableKind::Blackjack:
        BlackjackMarkings(cr, bold, regular);
        break;
    case TTableKind::CaribbeanPoker:
        CaribbeanMarkings(cr, bold, regular);
        break;
    case TTableKind::War:
        WarMarkings(cr, bold, regular);
        break;
    }
    NearRail(cr);
    ChipTray(cr, LayoutOf(kind).TrayChips);
    DrawShoePlate(cr, kShoeScreenPosition.X, kShoeScreenPosition.Y);
    switch (kind) {
    case TTableKind::Blackjack:
        DrawPanelSlots(cr, bold, BlackjackPanelArt());
        break;
    case TTableKind::CaribbeanPoker:
        DrawPanelSlots(cr, bold, CaribbeanPanelArt());
        break;
    case TTableKind::War:
        DrawPanelSlots(cr, bold, WarPanelArt());
        break;
    }
    return table;
}

} // namespace korvella
