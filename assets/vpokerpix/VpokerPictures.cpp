// Painting the video poker machine: a lacquered cabinet with a chrome-framed screen, a lit marquee,
// backlit plastic buttons, and amber display lettering on the dark glass.
#include "assets/vpokerpix/VpokerPictures.h"

#include "assets/cardtable/ArtKit.h"
#include "assets/cardtable/DeckPicture.h"
#include "games/machines/vpoker/VpokerLayout.h"
#include "games/machines/vpoker/VpokerRules.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace korvella
{

namespace
{

namespace L = VpokerLayout;

constexpr double kPi = std::numbers::pi;
// The dark glass behind everything the machine writes in digits: the digit cells carry the same
// colour, so a redrawn amount sits seamlessly on the screen.
constexpr std::uint32_t kGlass = 0x070B1E;
// Plain amber is used for the digits; the hotter, paler amber is used for the WIN label and the
// draw prompt.
constexpr std::uint32_t kAmber = 0xFFC02A;
constexpr std::uint32_t kAmberHot = 0xFFF0B0;

// The screen glass the display areas lie on.
constexpr double kScreenLeft = 196;
// The glass spans 360 x 254 pixels of the 800 x 600 cabinet; Screen draws the frame and bezel
// outside these edges.
constexpr double kScreenTop = 178;
constexpr double kScreenRight = 556;
constexpr double kScreenBottom = 432;

// Paints the whole canvas, or the current clip, opaque; each strip picture starts with it as its
// background.
void Fill(cairo_t* cr, std::uint32_t rgb)
{
    SetColour(cr, Rgb(rgb));
    cairo_paint(cr);
}

// Only sets the source; the caller must build a path and fill it. Colour changes along y alone,
// from y0 to y1 in user space, and cairo_set_source takes its own reference, so the pattern may be
// released when this returns.
void VerticalGradient(cairo_t* cr, double y0, double y1, std::uint32_t top, std::uint32_t bottom)
{
    const TPattern fill = LinearGradient(0, y0, 0, y1);
    const TRgb a = Rgb(top);
    const TRgb b = Rgb(bottom);
    cairo_pattern_add_color_stop_rgb(fill.get(), 0, a.Red, a.Green, a.Blue);
    cairo_pattern_add_color_stop_rgb(fill.get(), 1, b.Red, b.Green, b.Blue);
    cairo_set_source(cr, fill.get());
}

// Text in the display's amber, with a soft glow behind the letters.
void GlowText(cairo_t* cr, const TFontFace& face, const std::string& text, double cx, double baseline,
    double size, double scaleX, std::uint32_t colour, double glow = 0.35)
{
    // The glow is four copies, one pixel left, right, up and down, at half the glow alpha. The
    // default 0.35 gives 0.175. The solid text goes on top of them.
    SetColour(cr, Rgb(colour), glow * 0.5);
    for (const double d : {-1.0, 1.0}) {
        CentredText(cr, face, text, cx + d, baseline, size, scaleX);
        CentredText(cr, face, text, cx, baseline + d, size, scaleX);
    }
    SetColour(cr, Rgb(colour));
    CentredText(cr, face, text, cx, baseline, size, scaleX);
}

// Returns the advance width at the given size. The save/restore pair keeps the font selection from
// leaking into the caller's state.
double TextWidth(cairo_t* cr, const TFontFace& face, const std::string& text, double size)
{
    cairo_save(cr);
    face.Select(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_restore(cr);
    return extents.x_advance;
}

// Text squeezed to fit `room` pixels, centred on cx.
void FittedText(cairo_t* cr, const TFontFace& face, const std::string& text, double cx, double baseline,
    double size, double room, std::uint32_t colour, double glow = 0.35)
{
    // Shrinks the text horizontally but never stretches it. For example, a width of 40 with a room
    // of 30 gives scaleX 0.75, while a width of 25 keeps 1.0.
    const double width = TextWidth(cr, face, text, size);
    GlowText(cr, face, text, cx, baseline, size, width > room ? room / width : 1.0, colour, glow);
}

// The looks of a button: dark plastic, backlit, and backlit while held down.
enum class TButtonLook { Unlit, Lit, Pressed };

// Light is the top of a lit cap, Deep its bottom, and Ink the caption colour when lit.
struct TButtonHue {
    std::uint32_t Light;
    std::uint32_t Deep;
    std::uint32_t Ink;
};

// Both bet buttons share the blue, Double is green and Deal is red. Every other button falls to
// the amber default.
TButtonHue HueOf(TVpokerButton button)
{
    switch (button) {
    case TVpokerButton::BetDown:
    case TVpokerButton::BetUp:
        return {0x7FD0FF, 0x1B5FC0, 0x04183A};
    case TVpokerButton::Double:
        return {0x9CF28A, 0x1F8A2E, 0x06300C};
    case TVpokerButton::Deal:
        return {0xFF8A6A, 0xC0141E, 0x3A0404};
    default:
        return {0xFFE27A, 0xE0961A, 0x3A2200};
    }
}

// Blends each 8-bit channel linearly, so t 0 gives a and t 1 gives b. For example, a channel of
// 0xC0 (192) mixed toward black at t 0.72 gives 192 × 0.28 = 53.76, which rounds to 54. Bits above
// the low 24 are dropped.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    auto channel = [&](int shift) {
        const double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return static_cast<std::uint32_t>(std::lround(x)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

void ButtonFace(
    cairo_t* cr, const TFontFace& bold, TVpokerButton button, double x, double y, TButtonLook look)
{
    // Size comes from the layout but the position from the caller. The cabinet passes the panel
    // offset plus the rect, while the panel picture passes the rect alone.
    const TVpokerRect r = L::ButtonRect(button);
    const double w = r.W;
    const double h = r.H;
    const TButtonHue hue = HueOf(button);
    const bool lit = look != TButtonLook::Unlit;
    const bool pressed = look == TButtonLook::Pressed;

    // The chrome bezel the button sits in.
    RoundedRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, 7);
    VerticalGradient(cr, y, y + h, 0xE8ECF0, 0x5A6068);
    cairo_fill(cr);
    RoundedRectPath(cr, x + 2.5, y + 2.5, w - 5, h - 5, 5.5);
    SetColour(cr, Rgb(0x101216));
    cairo_fill(cr);

    // The cap: translucent plastic, its colour lit from behind.
    const double inset = pressed ? 4.5 : 3.5;
    const double drop = pressed ? 1.5 : 0;
    const double cx = x + inset;
    const double cy = y + inset + drop;
    const double cw = w - 2 * inset;
    const double ch = h - 2 * inset - (pressed ? 0.5 : 1.5);
    // Unlit caps darken Deep toward black by 72% at the top and 86% at the bottom. Pressed caps
    // blend Light into Deep and darken Deep slightly. Lit caps use the hue as it is.
    const std::uint32_t top = !lit ? Mix(hue.Deep, 0x000000, 0.72)
        : pressed                  ? Mix(hue.Light, hue.Deep, 0.45)
                                   : hue.Light;
    const std::uint32_t bottom = !lit ? Mix(hue.Deep, 0x000000, 0.86)
        : pressed                     ? Mix(hue.Deep, 0x000000, 0.25)
                                      : hue.Deep;
    RoundedRectPath(cr, cx, cy, cw, ch, 4.5);
    VerticalGradient(cr, cy, cy + ch, top, bottom);
    cairo_fill(cr);
    if (lit) {
        // The lamp behind the cap: a bright core fading to the rim.
        const TPattern lamp(
            cairo_pattern_create_radial(cx + cw / 2, cy + ch / 2, 2, cx + cw / 2, cy + ch / 2, cw * 0.6));
        // The lamp's core is a whitened Light. It starts at alpha 0.6, or 0.35 when pressed, and
        // fades to transparent at 0.6 of the cap's width from its centre.
        const TRgb core = Rgb(pressed ? Mix(hue.Light, 0xFFFFFF, 0.2) : Mix(hue.Light, 0xFFFFFF, 0.55));
        cairo_pattern_add_color_stop_rgba(
            lamp.get(), 0, core.Red, core.Green, core.Blue, pressed ? 0.35 : 0.6);
        cairo_pattern_add_color_stop_rgba(lamp.get(), 1, core.Red, core.Green, core.Blue, 0);
        RoundedRectPath(cr, cx, cy, cw, ch, 4.5);
        cairo_set_source(cr, lamp.get());
        cairo_fill(cr);
    }
    if (pressed) {
        // Pushed in: the bezel's shadow falls over the top edge of the cap.
        RoundedRectPath(cr, cx, cy, cw, 5, 4.5);
        SetColour(cr, Rgb(0x000000), 0.35);
        cairo_fill(cr);
    } else {
        // The gloss on the upper half of a cap standing proud.
        RoundedRectPath(cr, cx + 2, cy + 1.5, cw - 4, ch * 0.42, 3.5);
        SetColour(cr, Rgb(0xFFFFFF), lit ? 0.28 : 0.08);
        cairo_fill(cr);
    }

    // The caption, one or two lines.
    const std::string caption(L::Captions[static_cast<std::size_t>(button)]);
    // Only the first newline splits the caption. One line is set at 12.5 points; two lines are set
    // at 11.5 points, placed 6.5 pixels above and below the middle baseline.
    const std::size_t split = caption.find('\n');
    // Unlit captions use Light darkened 55% toward black instead of the hue's ink.
    const std::uint32_t ink = lit ? hue.Ink : Mix(hue.Light, 0x000000, 0.55);
    const double size = split == std::string::npos ? 12.5 : 11.5;
    // Lowers the baseline by 0.36 of the size so the letters' bodies, not their baselines, sit on
    // the cap's centre. At 12.5 points that is 4.5 pixels.
    const double middle = cy + ch / 2 + size * 0.36;
    auto line = [&](const std::string& text, double baseline) {
        const double width = TextWidth(cr, bold, text, size);
        // Each line keeps 4 pixels clear on either side of the cap.
        const double squeeze = width > cw - 8 ? (cw - 8) / width : 1.0;
        SetColour(cr, Rgb(ink));
        CentredText(cr, bold, text, cx + cw / 2, baseline, size, squeeze);
    };
    if (split == std::string::npos) {
        line(caption, middle);
    } else {
        line(caption.substr(0, split), middle - 6.5);
        line(caption.substr(split + 1), middle + 6.5);
    }
}

// The control deck below the screen: a brushed steel slope the buttons sit in.
void ControlDeck(cairo_t* cr)
{
    // Fixed cabinet coordinates give a 540 x 126 deck under the screen.
    const double x0 = 150;
    const double y0 = 440;
    const double x1 = 690;
    const double y1 = 566;
    RoundedRectPath(cr, x0, y0, x1 - x0, y1 - y0, 10);
    VerticalGradient(cr, y0, y1, 0x3A3E46, 0x17191E);
    cairo_fill(cr);
    // Fine horizontal brushing.
    TFeltNoise noise(41);
    cairo_set_line_width(cr, 1);
    // One stroke per pixel row, 3 pixels in from the top and bottom and 6 from the sides. The +0.5
    // centres each 1-pixel line on its row.
    for (double y = y0 + 3; y < y1 - 3; y += 1) {
        SetColour(cr, Rgb(0xFFFFFF), 0.025 + 0.02 * noise.Next());
        cairo_move_to(cr, x0 + 6, y + 0.5);
        cairo_line_to(cr, x1 - 6, y + 0.5);
        cairo_stroke(cr);
    }
    RoundedRectPath(cr, x0 + 0.5, y0 + 0.5, x1 - x0 - 1, y1 - y0 - 1, 10);
    SetColour(cr, Rgb(0xB8C0C8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Lines the rectangle's edges with bulbs. The rows run from x0 to x1 inclusive and own the
// corners, and the columns start one step below y0 and stop short of y1. The counter n advances
// once per pair: the first bulb is warm on even n and its partner on odd n, so opposite edges
// alternate out of step.
void Bulbs(cairo_t* cr, double x0, double y0, double x1, double y1, double step)
{
    auto bulb = [cr](double x, double y, bool warm) {
        const TPattern glow(cairo_pattern_create_radial(x, y, 0.5, x, y, 5));
        const TRgb c = Rgb(warm ? 0xFFE9A0 : 0xFFFFFF);
        cairo_pattern_add_color_stop_rgba(glow.get(), 0, c.Red, c.Green, c.Blue, 1);
        cairo_pattern_add_color_stop_rgba(glow.get(), 0.45, 1.0, 0.75, 0.25, 0.9);
        cairo_pattern_add_color_stop_rgba(glow.get(), 1, 1.0, 0.55, 0.1, 0);
        cairo_arc(cr, x, y, 5, 0, 2 * kPi);
        cairo_set_source(cr, glow.get());
        cairo_fill(cr);
    };
    int n = 0;
    for (double x = x0; x <= x1; x += step) {
        bulb(x, y0, n % 2 == 0);
        bulb(x, y1, n++ % 2 == 1);
    }
    for (double y = y0 + step; y < y1; y += step) {
        bulb(x0, y, n % 2 == 0);
        bulb(x1, y, n++ % 2 == 1);
    }
}

void Marquee(cairo_t* cr, const TFontFace& bold, const TFontFace& regular)
{
    const double x0 = 120;
    const double y0 = 56;
    const double x1 = 680;
    const double y1 = 168;
    RoundedRectPath(cr, x0, y0, x1 - x0, y1 - y0, 12);
    VerticalGradient(cr, y0, y1, 0xD8DCE2, 0x50565E);
    cairo_fill(cr);
    RoundedRectPath(cr, x0 + 6, y0 + 6, x1 - x0 - 12, y1 - y0 - 12, 9);
    // The red field's centre, (400, 112), is the marquee's middle: (120 + 680) / 2 and (56 + 168)
    // / 2.
    const TPattern field(cairo_pattern_create_radial(400, 112, 20, 400, 112, 300));
    cairo_pattern_add_color_stop_rgb(field.get(), 0, 0.62, 0.05, 0.12);
    cairo_pattern_add_color_stop_rgb(field.get(), 1, 0.18, 0.0, 0.05);
    cairo_set_source(cr, field.get());
    cairo_fill(cr);
    Bulbs(cr, x0 + 16, y0 + 15, x1 - 16, y1 - 15, 18);

    TTextStyle title;
    title.Size = 40;
    title.RimWidth = 3;
    title.Top = Rgb(0xFFF8D8);
    title.Bottom = Rgb(0xE8A820);
    const std::string name = "JACKS OR BETTER";
    const TTextMetrics metrics = MeasureText(cr, bold, name, title);
    // Centres the title by starting half its measured advance left of x 400.
    DrawStyledText(cr, bold, name, 400 - metrics.Advance / 2, 118, title);
    SetColour(cr, Rgb(0xFFE6B0));
    CentredText(cr, regular, "VIDEO POKER  \xE2\x80\xA2  DOUBLE UP ON EVERY WIN", 400, 141, 13);
}

// A chrome grille beside the screen, where the machine's speakers sit.
void Grille(cairo_t* cr, double x, double y, double w, double h)
{
    RoundedRectPath(cr, x, y, w, h, 10);
    VerticalGradient(cr, y, y + h, 0xC8CED6, 0x4A5058);
    cairo_fill(cr);
    RoundedRectPath(cr, x + 5, y + 5, w - 10, h - 10, 7);
    SetColour(cr, Rgb(0x0C0D10));
    cairo_fill(cr);
    for (double gy = y + 14; gy < y + h - 10; gy += 9) {
        // Holes lie on a 9-pixel grid. Rows whose integer y divided by 9 is odd start 4.5 pixels
        // further right, which staggers the pattern. With y 190, the first row at 204 (204 / 9 =
        // 22) is unshifted, and the next at 213 (23) is shifted.
        for (double gx = x + 14 + (static_cast<int>(gy) / 9 % 2) * 4.5; gx < x + w - 10; gx += 9) {
            cairo_arc(cr, gx, gy, 2.4, 0, 2 * kPi);
            SetColour(cr, Rgb(0x2C3036));
            cairo_fill(cr);
        }
    }
}

void Screen(cairo_t* cr)
{
    // The chrome frame, then the black bezel, then the glass.
    RoundedRectPath(cr, kScreenLeft - 12, kScreenTop - 10, kScreenRight - kScreenLeft + 24,
        kScreenBottom - kScreenTop + 20, 14);
    // The chrome frame reaches 12 pixels beyond the glass at the sides and 10 at the top and
    // bottom; the black bezel inside it reaches 5 and 4.
    VerticalGradient(cr, kScreenTop - 10, kScreenBottom + 10, 0xF0F2F6, 0x5C626A);
    cairo_fill(cr);
    RoundedRectPath(cr, kScreenLeft - 5, kScreenTop - 4, kScreenRight - kScreenLeft + 10,
        kScreenBottom - kScreenTop + 8, 10);
    SetColour(cr, Rgb(0x050507));
    cairo_fill(cr);
    RoundedRectPath(cr, kScreenLeft, kScreenTop, kScreenRight - kScreenLeft, kScreenBottom - kScreenTop, 7);
    SetColour(cr, Rgb(kGlass));
    cairo_fill(cr);
    // Thin amber rules part the pay table, the cards and the credit line.
    SetColour(cr, Rgb(kAmber), 0.45);
    cairo_set_line_width(cr, 1);
    // The half-pixel y makes the 1-pixel rule cover exactly pixel row 395.
    for (const double y : {395.5}) {
        cairo_move_to(cr, kScreenLeft + 14, y);
        cairo_line_to(cr, kScreenRight - 14, y);
        cairo_stroke(cr);
    }
}

// Paints the whole canvas first, so every later part of the cabinet lies over the lacquer.
void Cabinet(cairo_t* cr)
{
    // Black lacquer with a deep red sheen from the middle.
    const TPattern body(cairo_pattern_create_radial(400, 300, 60, 400, 300, 560));
    cairo_pattern_add_color_stop_rgb(body.get(), 0, 0.30, 0.04, 0.08);
    cairo_pattern_add_color_stop_rgb(body.get(), 0.7, 0.10, 0.02, 0.04);
    cairo_pattern_add_color_stop_rgb(body.get(), 1, 0.03, 0.01, 0.02);
    cairo_set_source(cr, body.get());
    cairo_paint(cr);
    // The top strip where the message and the player's name are shown.
    cairo_rectangle(cr, 0, 0, 800, 34);
    VerticalGradient(cr, 0, 34, 0x1A1C22, 0x07080A);
    cairo_fill(cr);
    // A 2-pixel steel rule at y 34 to 36 closes the top strip.
    cairo_rectangle(cr, 0, 34, 800, 2);
    SetColour(cr, Rgb(0xB8C0C8));
    cairo_fill(cr);
    // Chrome side trims.
    for (const double x : {18.0, 772.0}) {
        cairo_rectangle(cr, x, 44, 10, 524);
        // The gradient runs across the 10-pixel width, bright in the middle and dark at both
        // edges, so each trim reads as a rounded bar.
        const TPattern trim = LinearGradient(x, 0, x + 10, 0);
        cairo_pattern_add_color_stop_rgb(trim.get(), 0, 0.35, 0.37, 0.40);
        cairo_pattern_add_color_stop_rgb(trim.get(), 0.5, 0.95, 0.96, 0.98);
        cairo_pattern_add_color_stop_rgb(trim.get(), 1, 0.35, 0.37, 0.40);
        cairo_set_source(cr, trim.get());
        cairo_fill(cr);
    }
}

// A whole amount of at least 100 units prints without decimals, and anything else prints with two.
// So 250 whole units gives "250", 50 whole units gives "50.00", and 2.5 units gives "2.50".
std::string PayText(Amount value)
{
    char text[16];
    const double units = static_cast<double>(value) / kAmountUnit;
    if (value % kAmountUnit == 0 && units >= 100)
        std::snprintf(text, sizeof text, "%.0f", units);
    else
        std::snprintf(text, sizeof text, "%.2f", units);
    return text;
}

// One copy of the pay table at height offset `top`; `rowsLit` lights every row's band.
void PayTableCopy(cairo_t* cr, const TFontFace& bold, double top, bool rowsLit)
{
    // kRanks and kLabels pair up index by index, from royal flush in the top row down to a high
    // pair.
    static constexpr std::array<int, L::PayRows> kRanks {VpokerRank::RoyalFlush, VpokerRank::StraightFlush,
        VpokerRank::FourOfKind, VpokerRank::FullHouse, VpokerRank::Flush, VpokerRank::Straight,
        VpokerRank::ThreeOfKind, VpokerRank::TwoPairs, VpokerRank::HighPair};
    static constexpr std::array<const char*, L::PayRows> kLabels {"ROYAL FLUSH", "STRAIGHT FLUSH",
        "FOUR OF A KIND", "FULL HOUSE", "FLUSH", "STRAIGHT", "THREE OF A KIND", "TWO PAIR",
        "JACKS OR BETTER"};
    cairo_rectangle(cr, 0, top, L::PayW, L::PayH);
    SetColour(cr, Rgb(0x0B1640));
    cairo_fill(cr);
    // After the label column come 18 bet columns. Columns 0 to 8 are dark stripes alternating in
    // shade, and columns 9 to 17 are the red lit copies.
    for (int column = 0; column < 18; ++column) {
        const bool litColumn = column >= 9;
        const double x = L::PayLabelW + column * L::PayColumnW;
        cairo_rectangle(cr, x, top, L::PayColumnW, L::PayH);
        SetColour(cr, Rgb(litColumn ? 0xB0101C : (column % 2 ? 0x0E1C52 : 0x0B1640)));
        cairo_fill(cr);
        // Column rules.
        cairo_rectangle(cr, x, top, 1, L::PayH);
        SetColour(cr, Rgb(0x3A4A8A));
        cairo_fill(cr);
    }
    for (int row = 0; row < L::PayRows; ++row) {
        const double y = top + row * L::PayRowH;
        if (rowsLit) {
            // The lit band leaves half a pixel clear above and below, so adjacent rows stay
            // visibly parted.
            cairo_rectangle(cr, 0, y + 0.5, L::PayW, L::PayRowH - 1);
            SetColour(cr, Rgb(0xFFD040), 0.85);
            cairo_fill(cr);
        }
        const std::uint32_t labelInk = rowsLit ? 0x301000 : 0xFFD24A;
        SetColour(cr, Rgb(labelInk));
        const double width = TextWidth(cr, bold, kLabels[row], 9.5);
        // Labels are squeezed to leave 4 pixels on each side of the label column, and are
        // left-aligned at x 4. Scaling after move_to keeps the start point fixed while only the
        // glyphs narrow.
        const double squeeze = width > L::PayLabelW - 8 ? (L::PayLabelW - 8) / width : 1.0;
        cairo_save(cr);
        bold.Select(cr, 9.5);
        cairo_move_to(cr, 4, y + 9);
        cairo_scale(cr, squeeze, 1);
        cairo_show_text(cr, kLabels[row]);
        cairo_restore(cr);
        const int rank = kRanks[static_cast<std::size_t>(row)];
        for (int column = 0; column < 18; ++column) {
            // Column % 9 + 1 makes both halves show bets 1 to 9. Each amount comes from the game's
            // own WinOf and BetAmount, so the table and the payouts agree.
            const int betIndex = column % 9 + 1;
            const double cx = L::PayLabelW + column * L::PayColumnW + L::PayColumnW / 2.0;
            const std::uint32_t ink = rowsLit ? 0x301000 : (column >= 9 ? 0xFFFFFF : 0xFFD24A);
            SetColour(cr, Rgb(ink));
            CentredText(cr, bold, PayText(WinOf(BetAmount(betIndex), rank)), cx, y + 9, 9.5, 0.92);
        }
    }
    // The frame.
    cairo_rectangle(cr, 0.5, top + 0.5, L::PayW - 1, L::PayH - 1);
    SetColour(cr, Rgb(0x6A7AC0));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

} // namespace

// Order matters because each step paints over the last: lacquer, marquee, grilles, screen, then
// the deck, and finally every button unlit on top of the deck.
TCairoCanvas MakeVpokerCabinet(const TFontFace& bold, const TFontFace& regular)
{
    TCairoCanvas picture(800, 600);
    cairo_t* cr = picture.Context();
    Cabinet(cr);
    Marquee(cr, bold, regular);
    Grille(cr, 44, 190, 120, 232);
    Grille(cr, 636, 190, 120, 232);
    Screen(cr);
    ControlDeck(cr);
    for (int b = 0; b < kVpokerButtons; ++b) {
        const TVpokerRect r = L::Buttons[static_cast<std::size_t>(b)];
        ButtonFace(
            cr, bold, static_cast<TVpokerButton>(b), L::PanelX + r.X, L::PanelY + r.Y, TButtonLook::Unlit);
    }
    return picture;
}

TCairoCanvas MakeVpokerButtons(const TFontFace& bold, bool pressed)
{
    TCairoCanvas picture(L::PanelW, L::PanelH);
    cairo_t* cr = picture.Context();
    // The dark fill shows through at the bezels' rounded corners.
    Fill(cr, 0x202328);
    for (int b = 0; b < kVpokerButtons; ++b) {
        const TVpokerRect r = L::Buttons[static_cast<std::size_t>(b)];
        ButtonFace(cr, bold, static_cast<TVpokerButton>(b), r.X, r.Y,
            pressed ? TButtonLook::Pressed : TButtonLook::Lit);
    }
    return picture;
}

// The deck is cut into a 14 x 4 grid. Each cell is scaled by CardW over the cell width and by
// CardH over the cell height. The clip is a rounded rect in the deck's own units, so the card
// corners show the glass. The source offset brings cell (column, row) to the origin, and the best
// filter smooths the downscaling.
TCairoCanvas MakeVpokerCards(const TFontFace& bold)
{
    // The table cards' own faces, scaled to the machine's smaller cells, on the screen's glass.
    const TCairoCanvas deck = MakeDeckPicture(bold);
    TCairoCanvas picture(L::CardsPictureW, L::CardsPictureH);
    cairo_t* cr = picture.Context();
    Fill(cr, kGlass);
    const double sx = static_cast<double>(L::CardW) / deck.Width() * 14;
    const double sy = static_cast<double>(L::CardH) / deck.Height() * 4;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 14; ++column) {
            const double cellW = deck.Width() / 14.0;
            const double cellH = deck.Height() / 4.0;
            cairo_save(cr);
            cairo_translate(cr, column * L::CardW, row * L::CardH);
            cairo_scale(cr, sx, sy);
            RoundedRectPath(cr, 0, 0, cellW, cellH, 5.5);
            cairo_clip(cr);
            cairo_set_source_surface(cr, deck.Surface(), -column * cellW, -row * cellH);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    return picture;
}

TCairoCanvas MakeVpokerHoldMarker(const TFontFace& bold)
{
    TCairoCanvas picture(L::HoldW, L::HoldH);
    cairo_t* cr = picture.Context();
    Fill(cr, 0xF6F2E6);
    RoundedRectPath(cr, 1, 1, L::HoldW - 2, L::HoldH - 2, 4);
    VerticalGradient(cr, 1, L::HoldH - 1, 0xFF5A3A, 0xB00A14);
    // fill_preserve keeps the rounded path, so the gold outline strokes the same edge.
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb(0xFFE27A));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    SetColour(cr, Rgb(0xFFFFFF));
    CentredText(cr, bold, "HELD", L::HoldW / 2.0, 13.5, 12);
    return picture;
}

TCairoCanvas MakeVpokerPayTable(const TFontFace& bold)
{
    // The picture holds two copies stacked: the plain table on top, and below it, at y PayH, the
    // copy with every row lit.
    TCairoCanvas picture(L::PayW, 2 * L::PayH);
    cairo_t* cr = picture.Context();
    PayTableCopy(cr, bold, 0, false);
    PayTableCopy(cr, bold, L::PayH, true);
    return picture;
}

TCairoCanvas MakeVpokerDigits(const TFontFace& bold)
{
    // The strip holds one DigitW cell per layout glyph. Glyph i is centred at i × DigitW + DigitW
    // / 2 and squeezed to half a pixel under the cell width, on the glass colour so it blends into
    // the screen.
    TCairoCanvas picture(static_cast<int>(L::DigitGlyphs.size()) * L::DigitW, L::DigitH);
    cairo_t* cr = picture.Context();
    Fill(cr, kGlass);
    for (std::size_t i = 0; i < L::DigitGlyphs.size(); ++i) {
        const std::string glyph(1, L::DigitGlyphs[i]);
        FittedText(cr, bold, glyph, i * L::DigitW + L::DigitW / 2.0, 14, 15, L::DigitW - 0.5, kAmber);
    }
    return picture;
}

TCairoCanvas MakeVpokerCreditPanel(const TFontFace& bold)
{
    TCairoCanvas picture(L::CreditW, L::CreditH);
    cairo_t* cr = picture.Context();
    Fill(cr, kGlass);
    const double labelBaseline = 15;
    // Layout positions are turned into panel coordinates by subtracting CreditX. "CREDIT" is
    // centred between the panel's left edge and 2 pixels before BalanceTextX, with 6 pixels less
    // room than that span; "BET" is centred 20 pixels left of BetTextX within 30 pixels.
    FittedText(cr, bold, "CREDIT", (L::CreditX + L::BalanceTextX - 2) / 2.0 - L::CreditX, labelBaseline, 10,
        L::BalanceTextX - L::CreditX - 6, 0x7FD8FF, 0.25);
    FittedText(cr, bold, "BET", L::BetTextX - L::CreditX - 20, labelBaseline, 10, 30, 0x7FD8FF, 0.25);
    return picture;
}

TCairoCanvas MakeVpokerWinLabels(const TFontFace& bold)
{
    TCairoCanvas picture(L::WinLabelsW, L::WinLabelsH);
    cairo_t* cr = picture.Context();
    Fill(cr, kGlass);
    // Each label is centred in its layout rect with 2 pixels spare on each side, on a shared
    // baseline of 13.5.
    auto label = [&](const TVpokerRect& r, const std::string& text, std::uint32_t colour) {
        FittedText(cr, bold, text, r.X + r.W / 2.0, 13.5, 13, r.W - 4, colour);
    };
    label(L::WinLabel, "WIN", kAmberHot);
    label(L::DoubleLabel, "DOUBLE", 0x9CF28A);
    label(L::ClosingMark, "?", 0x9CF28A);
    return picture;
}

TCairoCanvas MakeVpokerDrawPrompt(const TFontFace& bold)
{
    TCairoCanvas picture(L::PromptW, L::PromptH);
    cairo_t* cr = picture.Context();
    Fill(cr, kGlass);
    // The prompt is centred and squeezed to leave 5 pixels at each end of the strip.
    FittedText(cr, bold, "HOLD YOUR CARDS, THEN PRESS DRAW", L::PromptW / 2.0, 13.5, 12.5, L::PromptW - 10,
        kAmberHot);
    return picture;
}

} // namespace korvella
