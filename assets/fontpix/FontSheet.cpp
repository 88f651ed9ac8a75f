// The proportional font picture, drawn glyph by glyph from Liberation Sans Bold.
#include "assets/fontpix/FontSheet.h"

#include "platform/text/Cp1251.h"
#include "toolkit/FontCharacters.h"
#include "toolkit/GlyphTable.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvella
{

namespace
{

constexpr double kBaseline = 15;
constexpr TTextStyle kSheetStyle {.Size = 15, .ScaleX = 1, .RimWidth = 2.2};
// Where nothing is drawn the colour picture holds the rim colour, so a soft edge blends to it.
constexpr std::uint32_t kSheetBackground = 0x140A02;

// One Windows-1251 character of the set as UTF-8 for cairo.
std::string Utf8Of(char c)
{
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x80 && code < 0xC0)
        throw std::logic_error("the font set holds only ASCII and the Cyrillic block");
    return platform::Cp1251ToUtf8(std::string_view(&c, 1));
}

} // namespace

TFontSheet MakeFontSheet(const TFontFace& face)
{
    const std::string_view set = FontCharacterSet();
    TCairoCanvas measure(1, 1);

    // 1. Each glyph's cell is its advance, as in set text; the rims of neighbours meet in the side
    //    bearings. A glyph whose ink reaches left of its origin (a j's hook) moves right and widens.
    struct TCell {
        int Width;
        double OriginX; // from the cell's left
    };
    std::vector<TCell> cells;
    for (char c : set) {
        const TTextMetrics m = MeasureText(measure.Context(), face, Utf8Of(c), kSheetStyle);
        const double origin = std::max(0.0, std::ceil(-m.InkLeft));
        const int width = std::max(
            static_cast<int>(std::lround(m.Advance + 0.4)), static_cast<int>(std::ceil(origin + m.InkRight)));
        if (width < 1 || width >= kGlyphMarkerReach)
            throw std::logic_error("a glyph's width is outside what the marker search can find");
        cells.push_back({width, origin});
    }

    int total = 0;
    for (const TCell& cell : cells)
        total += cell.Width;

    // 2. Draw every glyph in its cell.
    TCairoCanvas drawing(total + 1, kFontSheetHeight);
    int x = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cairo_save(drawing.Context());
        cairo_rectangle(drawing.Context(), x, 1, cells[i].Width, kFontSheetHeight - 1);
        cairo_clip(drawing.Context());
        DrawStyledText(drawing.Context(), face, Utf8Of(set[i]), x + cells[i].OriginX, kBaseline, kSheetStyle);
        cairo_restore(drawing.Context());
        x += cells[i].Width;
    }

    // 3. Split into colour and mask, then put the markers into row 0 of the colour picture.
    TFontSheet sheet {SplitAlpha(drawing, kSheetBackground), {}};
    x = 0;
    for (const TCell& cell : cells) {
        x += cell.Width;
        sheet.Picture.Colour.SetPixel(x, 0, kGlyphMarker);
        sheet.GlyphWidths.push_back(cell.Width);
    }
    return sheet;
}

} // namespace korvella
