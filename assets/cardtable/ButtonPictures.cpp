// Button faces, hit maps and the panel slots on the felt.
#include "assets/cardtable/ButtonPictures.h"

#include "assets/cardtable/ArtKit.h"

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

// Distinct, fully saturated colours: no two buttons of a map can be told apart by mistake.
constexpr std::array<std::uint32_t, 8> kHitColours {
    0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFF8000, 0x8000FF};

// Splits the caption at newlines with getline, so a trailing newline adds no empty line and an
// empty caption gives no lines at all, leaving Caption with nothing to draw.
std::vector<std::string> Lines(const std::string& caption)
{
    std::vector<std::string> lines;
    std::istringstream in(caption);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Lays the lines out as a block centred on cy. The first baseline sits half the extra line spacing
// above cy, plus 0.36 of the size. For two lines that is cy - 6.25 + 4.14, about cy - 2.1, and the
// second line goes 12.5 lower.
void Caption(cairo_t* cr, const TFontFace& bold, const std::string& caption, double cx, double cy,
    double width, TRgb colour)
{
    const std::vector<std::string> lines = Lines(caption);
    const double size = 11.5;
    const double lineHeight = 12.5;
    double baseline = cy - (static_cast<double>(lines.size()) - 1) * lineHeight / 2 + size * 0.36;
    for (const std::string& line : lines) {
        // The measuring is done inside save and restore, so the font selected for it does not stay
        // on the context.
        cairo_save(cr);
        bold.Select(cr, size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        cairo_restore(cr);
        // This leaves a 4-pixel margin on each side. For example, a 60-wide button and a 70-wide
        // line give a squeeze of 52 / 70, about 0.74; lines that already fit keep 1.0.
        const double room = width - 8;
        const double squeeze = extents.width > room ? room / extents.width : 1.0;
        // A dark rim under the letters keeps them readable on either face.
        SetColour(cr, Rgb(0x1A0A04), 0.55);
        // The rim is the same line drawn 0.8 right and down, before the caption colour is drawn
        // over it.
        CentredText(cr, bold, line, cx + 0.8, baseline + 0.8, size, squeeze);
        SetColour(cr, colour);
        CentredText(cr, bold, line, cx, baseline, size, squeeze);
        baseline += lineHeight;
    }
}

// Fills a rounded box with a vertical gradient from the top colour to the bottom colour. The path
// is inset by half a pixel so the 1.2-wide rim stroke stays crisp. A 16% white highlight then
// covers the inner upper half.
void Plate(cairo_t* cr, double x, double y, double w, double h, std::uint32_t top, std::uint32_t bottom,
    std::uint32_t rim)
{
    RoundedRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, 6);
    const TPattern fill = LinearGradient(0, y, 0, y + h);
    const TRgb a = Rgb(top);
    const TRgb b = Rgb(bottom);
    cairo_pattern_add_color_stop_rgb(fill.get(), 0, a.Red, a.Green, a.Blue);
    cairo_pattern_add_color_stop_rgb(fill.get(), 1, b.Red, b.Green, b.Blue);
    cairo_set_source(cr, fill.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Rgb(rim));
    cairo_stroke(cr);
    // The glassy upper half.
    RoundedRectPath(cr, x + 2, y + 2, w - 4, (h - 4) / 2, 4);
    SetColour(cr, Rgb(0xFFFFFF), 0.16);
    cairo_fill(cr);
}

} // namespace

TCairoCanvas MakeButtonPicture(const TFontFace& bold, const TPanelArt& panel, int button, bool hover)
{
    TCairoCanvas picture(panel.Width, panel.Height);
    cairo_t* cr = picture.Context();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // Buttons are numbered from 1, so button n reads element n - 1.
    const TPanelButton& b = panel.Buttons[static_cast<std::size_t>(button - 1)];
    // Button rectangles are in panel coordinates. Subtracting the draw origin places them on a
    // canvas whose top-left is (DrawX, DrawY).
    const double x = b.Left - panel.DrawX;
    const double y = b.Top - panel.DrawY;
    const double w = b.Right - b.Left;
    const double h = b.Bottom - b.Top;
    if (hover)
        Plate(cr, x, y, w, h, 0xFFE08A, 0xC8901E, 0xFFF4C8);
    else
        Plate(cr, x, y, w, h, 0xA3283A, 0x5E0E1A, 0xE3B23C);
    Caption(cr, bold, b.Caption, x + w / 2, y + h / 2, w, hover ? Rgb(0x3A1A00) : Rgb(0xFFF1C8));
    // Black is the see-through colour: nudge any black inside the button off it, and clear
    // the faint edge pixels that would show as a dark fringe.
    for (int py = 0; py < picture.Height(); ++py) {
        for (int px = 0; px < picture.Width(); ++px) {
            const bool inside = px >= x && px < x + w && py >= y && py < y + h;
            // The alpha byte is dropped before the pixel is split into channels.
            const std::uint32_t p = picture.Pixel(px, py) & 0xFFFFFFu;
            const int r = static_cast<int>(p >> 16);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int bl = static_cast<int>(p & 0xFF);
            const bool nearBlack = r < 8 && g < 4 && bl < 8;
            // Every pixel outside the button rectangle, including antialiased spill from the
            // plate, becomes opaque black.
            if (!inside)
                picture.SetPixel(px, py, 0xFF000000u);
            else if (nearBlack)
                picture.SetPixel(px, py, 0xFF000000u);
            else if (r < 8 && g < 8 && bl < 8)
                picture.SetPixel(px, py, 0xFF080808u);
        }
    }
    return picture;
}

// The map is two pixels larger than the panel each way and is laid from the hit origin.
// Antialiasing is off, so each pixel is exactly black or one button's colour. Colours repeat after
// eight buttons (the ninth matches the first).
TCairoCanvas MakeHitMap(const TPanelArt& panel)
{
    TCairoCanvas map(panel.Width + 2, panel.Height + 2);
    cairo_t* cr = map.Context();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (std::size_t i = 0; i < panel.Buttons.size(); ++i) {
        const TPanelButton& b = panel.Buttons[i];
        cairo_rectangle(cr, b.Left - panel.HitX, b.Top - panel.HitY, b.Right - b.Left, b.Bottom - b.Top);
        SetColour(cr, Rgb(kHitColours[i % kHitColours.size()]));
        cairo_fill(cr);
    }
    return map;
}

// Draws straight at the buttons' panel coordinates in a muted plate and caption. This assumes the
// context already uses the table picture's coordinates.
void DrawPanelSlots(cairo_t* cr, const TFontFace& bold, const TPanelArt& panel)
{
    for (const TPanelButton& b : panel.Buttons) {
        const double w = b.Right - b.Left;
        const double h = b.Bottom - b.Top;
        Plate(cr, b.Left, b.Top, w, h, 0x3A2A26, 0x221714, 0x6A5A40);
        Caption(cr, bold, b.Caption, b.Left + w / 2, b.Top + h / 2, w, Rgb(0x8A7A60));
    }
}

} // namespace korvella
