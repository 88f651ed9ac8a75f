// Drawing the games chooser's pictures and the plain table backgrounds.
#include "assets/lobbypix/GamePictures.h"

#include "assets/lobbypix/LobbyPaint.h"

#include <cmath>
#include <numbers>
#include <string>

namespace korvella::lobbypix
{

namespace
{

// Draws the games chooser's button pictures and the plain table felts with cairo. A game index
// picks its felt colour from kFelts and its scene from kScenes, two tables kept in the same game
// order. GameLook paints a lit felt, runs the scene, then adds a caption band and a frame.
// GameButton wraps the index and draws the normal look above the lit one on a single canvas.
// TableFelt maps table numbers 1..6 onto the same felts and hands them to PaintFelt.
constexpr double kPi = std::numbers::pi;
constexpr double kW = kGameButtonWidth;
constexpr double kH = kGameButtonHeight;

// Baize colours of the six tables.
constexpr TRgb kFelts[kGameCount] = {
    {0.02, 0.36, 0.33}, // Caribbean poker: teal
    {0.04, 0.38, 0.16}, // roulette: green
    {0.05, 0.42, 0.20}, // blackjack: green
    {0.06, 0.12, 0.34}, // video poker: blue
    {0.34, 0.05, 0.10}, // slot machine: wine
    {0.10, 0.20, 0.44}, // war: royal blue
};

void CaribbeanPoker(cairo_t* cr, const TFontFace& face, const TPictureWords&)
{
    // Five cards fan out from left to right. Each one starts 26 further along from x 30 and tilts
    // by (i - 2) * 0.16, giving -0.32, -0.16, 0, 0.16 and 0.32 radians, so the middle card stays
    // upright. Suit 0 draws spades.
    const char* ranks[] = {"10", "J", "Q", "K", "A"};
    for (int i = 0; i < 5; ++i)
        Card(cr, face, ranks[i], 0, 30 + i * 26, 16, 44, 64, (i - 2) * 0.16);
    Chip(cr, 178, 96, 15, kCardRed);
    Chip(cr, 160, 104, 13, {0.1, 0.2, 0.6});
}

void Roulette(cairo_t* cr, const TFontFace&, const TPictureWords&)
{
    const double cx = 106;
    const double cy = 56;
    SetGoldSource(cr, cy - 52, cy + 52);
    cairo_arc(cr, cx, cy, 52, 0, 2 * kPi);
    cairo_fill(cr);
    SetColour(cr, {0.25, 0.13, 0.05});
    cairo_arc(cr, cx, cy, 46, 0, 2 * kPi);
    cairo_fill(cr);
    const int pockets = 37;
    // Each pocket is an annular sector between radii 30 and 44: the outer arc runs forward,
    // arc_negative runs back along the inner circle, and closing the path joins them. Pocket 0 is
    // green, odd pockets are red and even ones dark, each spanning 2π/37, about 0.17 radians.
    for (int i = 0; i < pockets; ++i) {
        const double a0 = i * 2 * kPi / pockets;
        const double a1 = (i + 1) * 2 * kPi / pockets;
        if (i == 0)
            cairo_set_source_rgb(cr, 0.05, 0.55, 0.2);
        else
            SetColour(cr, i % 2 ? kCardRed : kInk);
        cairo_arc(cr, cx, cy, 44, a0, a1);
        cairo_arc_negative(cr, cx, cy, 30, a1, a0);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    SetColour(cr, {0.35, 0.2, 0.08});
    cairo_arc(cr, cx, cy, 29, 0, 2 * kPi);
    cairo_fill(cr);
    SetGoldSource(cr, cy - 12, cy + 12);
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2 + 0.4;
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 22 * std::cos(a), cy + 22 * std::sin(a));
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, 7, 0, 2 * kPi);
    cairo_fill(cr);
    SetColour(cr, kIvory);
    // The ball sits at radius 37, halfway across the pocket ring (30 to 44), at -0.7 radians.
    cairo_arc(cr, cx + 37 * std::cos(-0.7), cy + 37 * std::sin(-0.7), 3.5, 0, 2 * kPi);
    cairo_fill(cr);
}

void Blackjack(cairo_t* cr, const TFontFace& face, const TPictureWords&)
{
    Card(cr, face, "A", 1, 56, 18, 46, 68, -0.14);
    Card(cr, face, "K", 0, 92, 16, 46, 68, 0.12);
    SetColour(cr, kPaleGold);
    face.Select(cr, 22);
    cairo_move_to(cr, 150, 60);
    cairo_show_text(cr, "21");
    Chip(cr, 36, 86, 13, {0.1, 0.45, 0.15});
    Chip(cr, 176, 92, 13, kCardRed);
}

void VideoPoker(cairo_t* cr, const TFontFace& face, const TPictureWords& words)
{
    SetColour(cr, kInk);
    RoundedRect(cr, 14, 8, 185, 92, 8);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetGoldSource(cr, 8, 100);
    cairo_stroke(cr);
    VerticalGradient(cr, 20, 14, 173, 80, {0.05, 0.10, 0.45}, {0.02, 0.04, 0.20});
    const char* ranks[] = {"A", "A", "8", "8", "8"};
    const int suits[] = {1, 0, 2, 3, 1};
    // The cards are 30 wide, starting at x 25 and stepping by 33, so their centres are 40, 73,
    // 106, 139 and 172; the HOLD labels below use the same centres. A, A, 8, 8, 8 is the full
    // house that the caption names.
    for (int i = 0; i < 5; ++i)
        Card(cr, face, ranks[i], suits[i], 25 + i * 33, 20, 30, 44);
    SetColour(cr, kPaleGold);
    for (int i = 0; i < 5; ++i)
        CentredText(cr, face, 9, words.Hold, 40 + i * 33, 80);
    SetColour(cr, {1.0, 0.85, 0.2});
    CentredText(cr, face, 10, words.FullHouse, 106, 92);
}

void SlotMachine(cairo_t* cr, const TFontFace& face, const TPictureWords&)
{
    SetGoldSource(cr, 6, 104);
    RoundedRect(cr, 26, 6, 150, 98, 10);
    cairo_fill(cr);
    SetColour(cr, kBurgundy);
    RoundedRect(cr, 31, 11, 140, 88, 8);
    cairo_fill(cr);
    // Each reel gets a fresh shading pattern, destroyed after its fill. A reel is 40 wide at x =
    // 38 + 44i, so its "7" is centred at 58 + 44i.
    for (int i = 0; i < 3; ++i) {
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 22, 0, 88);
        cairo_pattern_add_color_stop_rgb(shade, 0, 0.55, 0.55, 0.58);
        cairo_pattern_add_color_stop_rgb(shade, 0.5, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(shade, 1, 0.55, 0.55, 0.58);
        cairo_set_source(cr, shade);
        cairo_rectangle(cr, 38 + i * 44, 22, 40, 66);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        SetColour(cr, kCardRed);
        CentredText(cr, face, 40, "7", 58 + i * 44, 70);
    }
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, kGold);
    cairo_move_to(cr, 34, 55);
    cairo_line_to(cr, 168, 55);
    cairo_stroke(cr);
    // The lever.
    cairo_set_line_width(cr, 4);
    SetColour(cr, {0.75, 0.75, 0.78});
    cairo_move_to(cr, 180, 70);
    cairo_line_to(cr, 192, 70);
    cairo_line_to(cr, 192, 20);
    cairo_stroke(cr);
    SetColour(cr, kCardRed);
    cairo_arc(cr, 192, 17, 7, 0, 2 * kPi);
    cairo_fill(cr);
}

void War(cairo_t* cr, const TFontFace& face, const TPictureWords&)
{
    Card(cr, face, "K", 0, 34, 16, 50, 74, -0.18);
    Card(cr, face, "Q", 1, 128, 16, 50, 74, 0.18);
    GoldText(cr, face, 24, "VS", 106, 62);
}

using TScene = void (*)(cairo_t*, const TFontFace&, const TPictureWords&);
// Indexed by game number in the same order as kFelts. Both arrays hold kGameCount entries, so
// every index from 0 to 5 finds a scene and a felt.
constexpr TScene kScenes[kGameCount] = {CaribbeanPoker, Roulette, Blackjack, VideoPoker, SlotMachine, War};

// One look of a game button: felt, the game's scene, a shade under the caption, a frame.
void GameLook(cairo_t* cr, const TFontFace& face, int n, bool lit, const TPictureWords& words)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_clip(cr);
    const TRgb felt = kFelts[n];
    // The felt glows from a point 40% of the way down the middle. The stops run from 1.6 times the
    // felt colour (2.4 times when lit) out to 0.45 times at 70% of the width. For the teal felt,
    // the centre is 0.032, 0.576, 0.528 normally and 0.048, 0.864, 0.792 when lit.
    cairo_pattern_t* light = cairo_pattern_create_radial(kW / 2, kH * 0.4, 5, kW / 2, kH * 0.4, kW * 0.7);
    const double lift = lit ? 1.5 : 1.0;
    cairo_pattern_add_color_stop_rgb(
        light, 0, felt.Red * 1.6 * lift, felt.Green * 1.6 * lift, felt.Blue * 1.6 * lift);
    cairo_pattern_add_color_stop_rgb(light, 1, felt.Red * 0.45, felt.Green * 0.45, felt.Blue * 0.45);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    kScenes[n](cr, face, words);
    // The caption's band: darker towards the bottom so white text reads on every picture.
    cairo_pattern_t* band = cairo_pattern_create_linear(0, kH - 34, 0, kH);
    cairo_pattern_add_color_stop_rgba(band, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(band, 1, 0, 0, 0, 0.75);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, kH - 34, kW, 34);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    if (lit) {
        // A 3-wide line on a rectangle inset by 1.5 covers exactly the outer three pixel rows and
        // columns. The 1-wide unlit frame sits on half-pixel lines for the same reason.
        cairo_set_line_width(cr, 3);
        SetColour(cr, kPaleGold);
        cairo_rectangle(cr, 1.5, 1.5, kW - 3, kH - 3);
        cairo_stroke(cr);
        SetColour(cr, kPaleGold, 0.9);
        Star(cr, kW - 14, 14, 6);
    } else {
        cairo_set_line_width(cr, 1);
        SetColour(cr, kDeepGold);
        cairo_rectangle(cr, 0.5, 0.5, kW - 1, kH - 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace

TCairoCanvas GameButton(const TFontFace& face, int n, const TPictureWords& words)
{
    // One canvas twice the button height: rows 0..125 hold the normal look and rows 126..251 the
    // lit one.
    TCairoCanvas canvas(kGameButtonWidth, 2 * kGameButtonHeight);
    cairo_t* cr = canvas.Context();
    // Wraps any n into 0..5, negatives included: -1 gives (-1 + 6) % 6 = 5, and 7 gives 1.
    const int game = ((n % kGameCount) + kGameCount) % kGameCount;
    GameLook(cr, face, game, false, words);
    cairo_translate(cr, 0, kH);
    GameLook(cr, face, game, true, words);
    return canvas;
}

TCairoCanvas TableFelt(int n)
{
    TCairoCanvas canvas(800, 600);
    // Table n uses felt n - 1, wrapping around: 1 gives 0 (teal), 6 gives 5, and 0 gives 5. The
    // raw n also seeds the grain, so each table's grain differs from the others and repeats from
    // run to run.
    const int table = ((n - 1) % kGameCount + kGameCount) % kGameCount;
    PaintFelt(canvas, kFelts[table], static_cast<std::uint32_t>(n));
    return canvas;
}

} // namespace korvella::lobbypix
