// Measuring and drawing text with the carried faces, blended onto RGB565 pixels.
#include "toolkit/DXFont.h"

#include "platform/video/Surface.h"
#include "toolkit/FontFaces.h"

#include <algorithm>

namespace korvella
{

namespace
{

// Used to turn point sizes into pixels at 96 dots per inch.
constexpr int kPointsPerInch = 72;
constexpr int kPixelsPerInch = 96;

// Mixes one RGB565 pixel towards an 8-bit colour by `a` of 255.
inline std::uint16_t Mix565(std::uint16_t dst, int red, int green, int blue, int a)
{
    const int dr = (dst >> 11) & 0x1F;
    const int dg = (dst >> 5) & 0x3F;
    const int db = dst & 0x1F;
    const int sr = red >> 3;
    const int sg = green >> 2;
    const int sb = blue >> 3;
    // Rounded blend per field: dr 0, sr 31 and a 128 give (3968 + 127) / 255 = 16.
    const int r = dr + ((sr - dr) * a + 127) / 255;
    const int g = dg + ((sg - dg) * a + 127) / 255;
    const int b = db + ((sb - db) * a + 127) / 255;
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

} // namespace

// Copies these six settings only; the wrap text and wrap width stay as they were.
void TDXFont::Assign(const TDXFont& source)
{
    Color = source.Color;
    Name = source.Name;
    Size = source.Size;
    Style = source.Style;
    Alignment = source.Alignment;
    Layout = source.Layout;
}

int TDXFont::PixelSize() const
{
    // Points to pixels at 96 dpi, rounded to the nearest pixel.
    const int size = std::clamp(Size, 1, 1000);
    // Example: 11 points give (1056 + 36) / 72 = 15 pixels.
    return (size * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch;
}

const TGlyphSet* TDXFont::Glyphs() const
{
    // May be null; TextExtent and Render both handle that.
    return TFontFaces::Instance().Glyphs(Name, (Style & fsBold) != 0, PixelSize());
}

TSize TDXFont::TextExtent(std::string_view s) const
{
    const TGlyphSet* glyphs = Glyphs();
    // Without glyphs text measures 0 wide and 1 high; otherwise the width sums the advances and
    // the height is the glyph height plus 1.
    if (!glyphs)
        return TSize {0, 1};
    int width = 0;
    for (char c : s)
        width += glyphs->Glyph(static_cast<unsigned char>(c)).Advance;
    return TSize {width, glyphs->Height() + 1};
}

void TDXFont::Render(platform::Surface& dst, const TRect& clipRect, int x, int y, std::string_view s) const
{
    const TGlyphSet* glyphs = Glyphs();
    if (!glyphs || s.empty())
        return;
    // Clipping to the surface keeps every row and column written inside its pixels.
    const TRect clip = clipRect.Intersect(dst.ClientRect());
    if (clip.Empty())
        return;
    const int red = platform::RedOf(Color);
    const int green = platform::GreenOf(Color);
    const int blue = platform::BlueOf(Color);
    const std::uint16_t solid = platform::ToRgb565(red, green, blue);
    // y is the top of the line; glyph tops are measured up from the baseline.
    const int baseline = y + glyphs->Ascent;
    int pen = x;
    for (char c : s) {
        const TGlyph& g = glyphs->Glyph(static_cast<unsigned char>(c));
        const int left = pen + g.Left;
        const int top = baseline - g.Top;
        // The pen advances before the clip test so clipped glyphs still take their space; drawing
        // stops at the first glyph that starts past the right edge.
        pen += g.Advance;
        if (left >= clip.Right)
            break;
        const int x0 = std::max(left, clip.Left);
        const int x1 = std::min(left + g.Width, clip.Right);
        const int y0 = std::max(top, clip.Top);
        const int y1 = std::min(top + g.Rows, clip.Bottom);
        for (int py = y0; py < y1; ++py) {
            // Coverage holds Width bytes per row, starting at the glyph's top row.
            const std::uint8_t* cov = g.Coverage.data() + static_cast<std::size_t>(py - top) * g.Width;
            std::uint16_t* row = dst.Row(py);
            for (int px = x0; px < x1; ++px) {
                const int a = cov[px - left];
                // Full coverage writes the solid colour, zero leaves the pixel, anything between
                // blends.
                if (a == 255)
                    row[px] = solid;
                else if (a != 0)
                    row[px] = Mix565(row[px], red, green, blue, a);
            }
        }
    }
}

void TDXFont::TextOut(platform::Surface& dst, int x, int y, std::string_view s) const
{
    Render(dst, dst.ClientRect(), x, y, s);
}

void TDXFont::TextRect(platform::Surface& dst, const TRect& r, int x, int y, std::string_view s) const
{
    Render(dst, r, x, y - 1, s);
}

void TDXFont::DrawAligned(platform::Surface& dst, const TRect& r, std::string_view s) const
{
    const TSize extent = TextExtent(s);
    // Centre is the default: width 100 and text 40 put x at Left + 30.
    int x = r.Left + (r.Width() - extent.cx) / 2;
    if (Alignment == TTextAlign::Left)
        x = r.Left;
    else if (Alignment == TTextAlign::Right)
        x = r.Right - extent.cx;
    int y = r.Top + (r.Height() - extent.cy) / 2;
    if (Layout == TTextLayout::Top)
        y = r.Top;
    else if (Layout == TTextLayout::Bottom)
        y = r.Bottom - extent.cy;
    Render(dst, r, x, y - 1, s);
}

// Greedy wrap on single spaces: a word starts a new line only when adding it would pass
// FWrapWidth, so an over-wide word gets its own line and a width of 0 keeps one line.
std::vector<std::string> TDXFont::WrappedLines() const
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    const std::string_view text = FWrapText;
    while (pos <= text.size()) {
        const std::size_t space = std::min(text.find(' ', pos), text.size());
        const std::string_view word = text.substr(pos, space - pos);
        const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && FWrapWidth > 0 && TextWidth(candidate) > FWrapWidth) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = candidate;
        }
        // After the last word pos becomes size + 1, ending the loop; the <= lets a trailing space
        // yield a final empty word.
        pos = space + 1;
    }
    // Empty text still yields one empty line.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

} // namespace korvella
