// The digit strips and the balance box, drawn with cairo.
#include "assets/fontpix/DigitPictures.h"

#include "toolkit/BalanceText.h"
#include "toolkit/FontCharacters.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace korvella
{

namespace
{

constexpr int kBetCellWidth = 9;
constexpr int kBetCellHeight = 18;
constexpr int kScoreCellWidth = 12;
constexpr int kScoreCellHeight = 18;
constexpr int kBalanceBoxWidth = 104;
constexpr int kBalanceBoxHeight = 22;
// The balance digits picture ends at the right edge of the comma cell.
constexpr int kBalanceDigitsWidth = kBalanceCommaX + kBalanceCommaWidth;

// Plain 0xRRGGBB colours, turned into TRgb by Rgb() where drawn. kRim is also what SplitAlpha
// writes wherever the bet digits leave nothing drawn.
constexpr std::uint32_t kRim = 0x140A02;
constexpr std::uint32_t kPlaque = 0x15100C;
constexpr std::uint32_t kPlaqueEdge = 0xB8892E;
constexpr std::uint32_t kBoxInner = 0x120D0A;
constexpr std::uint32_t kBoxEdge = 0xC9A24A;

// Fills with an opaque colour under cairo's default OVER operator, so whatever was below is
// covered.
void FillRect(cairo_t* context, double x, double y, double width, double height, TRgb colour)
{
    cairo_set_source_rgb(context, colour.Red, colour.Green, colour.Blue);
    cairo_rectangle(context, x, y, width, height);
    cairo_fill(context);
}

// Centres `text` in the span [left, left + width) on `baseline`.
void DrawCentred(cairo_t* context, const TFontFace& face, const std::string& text, double left, double width,
    double baseline, const TTextStyle& style)
{
    // Centring uses the ink extents, not the advance. For example, left 9, width 9 and ink from 1
    // to 7 give x = round(13.5 - 4) = 10, so the origin lands on a whole pixel.
    const TTextMetrics m = MeasureText(context, face, text, style);
    const double inkCentre = (m.InkLeft + m.InkRight) / 2;
    DrawStyledText(context, face, text, std::round(left + width / 2 - inkCentre), baseline, style);
}

// A word over a run of score cells, on a plaque of its own colours.
void DrawScoreWord(cairo_t* context, const TFontFace& bold, std::string_view cells, const std::string& word,
    TRgb plaqueTop, TRgb plaqueBottom, const TTextStyle& style)
{
    // The plaque starts at the cell of the run's first character and spans cells.size() cells, so
    // a word's characters must sit in consecutive cells of the strip. For example, "~!@" covers 3
    // cells, 36 pixels.
    const auto first = *ScoreCell(cells.front());
    const double left = first * kScoreCellWidth;
    const double width = static_cast<double>(cells.size()) * kScoreCellWidth;
    // The gradient runs down the full 18-pixel cell height, from plaqueTop at row 0 to
    // plaqueBottom at the last row.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, kScoreCellHeight);
    cairo_pattern_add_color_stop_rgb(fill, 0, plaqueTop.Red, plaqueTop.Green, plaqueTop.Blue);
    cairo_pattern_add_color_stop_rgb(fill, 1, plaqueBottom.Red, plaqueBottom.Green, plaqueBottom.Blue);
    cairo_set_source(context, fill);
    cairo_rectangle(context, left, 0, width, kScoreCellHeight);
    cairo_fill(context);
    cairo_pattern_destroy(fill);
    // The gold lines are drawn again because the plaque fill covered the strip's own lines in
    // these cells.
    FillRect(context, left, 0, width, 1, Rgb(kPlaqueEdge));
    FillRect(context, left, kScoreCellHeight - 1, width, 1, Rgb(kPlaqueEdge));
    // Narrow the word until it fits with a pixel to spare on each side.
    TTextStyle fitted = style;
    // Each pass narrows by 0.02 and stops at the 0.5 floor, so a long word may still overflow. For
    // example, BLACKJACK over 8 cells (96 pixels) must ink no more than 93 pixels.
    while (
        MeasureText(context, bold, word, fitted).InkRight - MeasureText(context, bold, word, fitted).InkLeft
            > width - 3
        && fitted.ScaleX > 0.5)
        fitted.ScaleX -= 0.02;
    // Words share the digits' baseline of 14.
    DrawCentred(context, bold, word, left, width, 14, fitted);
}

} // namespace

TAlphaSplit MakeBetDigits(const TFontFace& bold)
{
    // One 9-pixel cell per character of kBetDigitCharacters, in that order.
    TCairoCanvas drawing(kBetCellWidth * static_cast<int>(kBetDigitCharacters.size()), kBetCellHeight);
    const TTextStyle style {.Size = 15, .ScaleX = 0.78, .RimWidth = 2.0};
    for (std::size_t i = 0; i < kBetDigitCharacters.size(); ++i) {
        const char c = kBetDigitCharacters[i];
        // A space cell is left undrawn, so it becomes rim colour in the picture and zero in the
        // mask.
        if (c == ' ')
            continue;
        // The per-cell clip stops the 2-pixel rim from spilling into a neighbour. save/restore
        // drops the clip before the next cell.
        cairo_save(drawing.Context());
        cairo_rectangle(
            drawing.Context(), static_cast<double>(i) * kBetCellWidth, 0, kBetCellWidth, kBetCellHeight);
        cairo_clip(drawing.Context());
        DrawCentred(drawing.Context(), bold, std::string(1, c), static_cast<double>(i) * kBetCellWidth,
            kBetCellWidth, 14, style);
        cairo_restore(drawing.Context());
    }
    // The mask carries the drawing's alpha, and the colour half is unpremultiplied over kRim.
    return SplitAlpha(drawing, kRim);
}

TCairoCanvas MakeScoreStrip(const TFontFace& bold)
{
    const int cellCount = static_cast<int>(kScoreCharacters.size());
    // The strip is painted fully opaque, so it is returned as one picture with no mask.
    TCairoCanvas strip(kScoreCellWidth * cellCount, kScoreCellHeight);
    cairo_t* context = strip.Context();
    // The plaque: dark, with gold lines along the top and bottom so neighbouring cells join up.
    FillRect(context, 0, 0, strip.Width(), kScoreCellHeight, Rgb(kPlaque));
    FillRect(context, 0, 0, strip.Width(), 1, Rgb(kPlaqueEdge));
    FillRect(context, 0, kScoreCellHeight - 1, strip.Width(), 1, Rgb(kPlaqueEdge));
    const TTextStyle style {.Size = 16, .ScaleX = 1, .RimWidth = 0};
    for (int cell = 0; cell < cellCount; ++cell) {
        cairo_save(context);
        // The clip leaves out the top and bottom rows, so no glyph ink can cover the gold lines.
        cairo_rectangle(context, cell * kScoreCellWidth, 1, kScoreCellWidth, kScoreCellHeight - 2);
        cairo_clip(context);
        DrawCentred(context, bold, std::string(1, kScoreCharacters[static_cast<std::size_t>(cell)]),
            cell * kScoreCellWidth, kScoreCellWidth, 14, style);
        cairo_restore(context);
    }
    // The three words the blackjack table spells with runs of cells.
    const TTextStyle bust {.Size = 14, .ScaleX = 0.9, .Top = Rgb(0xFFFFFF), .Bottom = Rgb(0xFFD0C8)};
    DrawScoreWord(context, bold, "~!@", "BUST", Rgb(0xC0201C), Rgb(0x6A0A08), bust);
    const TTextStyle push {.Size = 14, .ScaleX = 1, .Top = Rgb(0xFFFFFF), .Bottom = Rgb(0xD8E4F0)};
    DrawScoreWord(context, bold, "`-+}", "PUSH", Rgb(0x4C6A8A), Rgb(0x223448), push);
    const TTextStyle blackjack {.Size = 14, .ScaleX = 1, .Top = Rgb(0x2A1402), .Bottom = Rgb(0x000000)};
    DrawScoreWord(context, bold, "<>?\"{;|]", "BLACKJACK", Rgb(0xFBE08A), Rgb(0xC8962E), blackjack);
    cairo_surface_flush(strip.Surface());
    return strip;
}

TCairoCanvas MakeBalanceBackground()
{
    TCairoCanvas box(kBalanceBoxWidth, kBalanceBoxHeight);
    cairo_t* context = box.Context();
    // Opaque corners first: the box is copied unblended, so they show the dark of the frame.
    FillRect(context, 0, 0, kBalanceBoxWidth, kBalanceBoxHeight, Rgb(0x050302));
    const double radius = 4;
    // The arc centres sit radius + 0.5 in from each edge so the 1-pixel stroke covers whole
    // pixels. The right arcs centre at 99.5, giving an outer stroke edge at 103.5, which fills
    // column 103, the last one.
    cairo_new_sub_path(context);
    cairo_arc(context, kBalanceBoxWidth - radius - 0.5, radius + 0.5, radius, -std::numbers::pi / 2, 0);
    cairo_arc(context, kBalanceBoxWidth - radius - 0.5, kBalanceBoxHeight - radius - 0.5, radius, 0,
        std::numbers::pi / 2);
    cairo_arc(context, radius + 0.5, kBalanceBoxHeight - radius - 0.5, radius, std::numbers::pi / 2,
        std::numbers::pi);
    cairo_arc(context, radius + 0.5, radius + 0.5, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(context);
    const TRgb inner = Rgb(kBoxInner);
    cairo_set_source_rgb(context, inner.Red, inner.Green, inner.Blue);
    // fill_preserve keeps the rounded path so the same outline can be stroked in gold.
    cairo_fill_preserve(context);
    const TRgb edge = Rgb(kBoxEdge);
    cairo_set_source_rgb(context, edge.Red, edge.Green, edge.Blue);
    cairo_set_line_width(context, 1);
    cairo_stroke(context);
    // A faint highlight inside the top edge, like light on a bevel.
    cairo_set_source_rgba(context, 1, 0.9, 0.6, 0.18);
    // Row 1 from x = 4 to 100 lies just inside the stroked top edge and clear of the rounded
    // corners.
    cairo_rectangle(context, 4, 1, kBalanceBoxWidth - 8, 1);
    cairo_fill(context);
    cairo_surface_flush(box.Surface());
    return box;
}

TCairoCanvas MakeBalanceDigits(const TFontFace& bold)
{
    TCairoCanvas digits(kBalanceDigitsWidth, kBalanceCellHeight);
    cairo_t* context = digits.Context();
    // The digits are drawn onto the box's inner colour, so their soft edges blend to it when
    // copied onto the box.
    FillRect(context, 0, 0, kBalanceDigitsWidth, kBalanceCellHeight, Rgb(kBoxInner));
    const TTextStyle style {.Size = 14, .ScaleX = 0.95, .RimWidth = 0};
    // Each glyph is clipped to its own cell and centred on baseline 12 within it.
    auto cell = [&](const std::string& text, int x, int width) {
        cairo_save(context);
        cairo_rectangle(context, x, 0, width, kBalanceCellHeight);
        cairo_clip(context);
        DrawCentred(context, bold, text, x, width, 12, style);
        cairo_restore(context);
    };
    // Digit d lands at x = d * kBalanceDigitWidth, so the digit cells lie side by side from x = 0.
    for (int d = 0; d < 10; ++d)
        cell(std::string(1, static_cast<char>('0' + d)), d * kBalanceDigitWidth, kBalanceDigitWidth);
    cell(".", kBalanceSeparatorX, kBalanceSeparatorWidth);
    cell("-", kBalanceMinusX, kBalanceMinusWidth);
    cell(",", kBalanceCommaX, kBalanceCommaWidth);
    cairo_surface_flush(digits.Surface());
    return digits;
}

} // namespace korvella
