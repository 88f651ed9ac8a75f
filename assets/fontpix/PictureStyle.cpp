// Gold lettering and the colour/mask split of generated text pictures.
#include "assets/fontpix/PictureStyle.h"

#include <algorithm>

namespace korvella
{

// Sets a colour with explicit alpha as the context's source.
void SetColour(cairo_t* cr, TRgb colour, double alpha)
{
    cairo_set_source_rgba(cr, colour.Red, colour.Green, colour.Blue, alpha);
}

TTextMetrics MeasureText(
    cairo_t* context, const TFontFace& face, const std::string& utf8, const TTextStyle& style)
{
    // save/restore keeps the selected font and size from leaking into the caller's context.
    cairo_save(context);
    face.Select(context, style.Size);
    cairo_text_extents_t extents;
    cairo_text_extents(context, utf8.c_str(), &extents);
    cairo_restore(context);
    TTextMetrics metrics;
    // Cairo measures at full width, and each horizontal value is then scaled by ScaleX to match
    // the cairo_scale in DrawStyledText.
    metrics.Advance = extents.x_advance * style.ScaleX;
    metrics.InkLeft = extents.x_bearing * style.ScaleX;
    metrics.InkRight = (extents.x_bearing + extents.width) * style.ScaleX;
    return metrics;
}

void DrawStyledText(cairo_t* context, const TFontFace& face, const std::string& utf8, double x,
    double baseline, const TTextStyle& style)
{
    cairo_save(context);
    // Translating before scaling squeezes the text about its own origin, with the baseline at y =
    // 0.
    cairo_translate(context, x, baseline);
    cairo_scale(context, style.ScaleX, 1);
    face.Select(context, style.Size);
    cairo_move_to(context, 0, 0);
    cairo_text_path(context, utf8.c_str());
    // The rim is stroked before the fill, so the fill covers the inner half of the stroke. At
    // RimWidth 2.2 about 1.1 pixels show outside the letter. stroke_preserve keeps the path for
    // the fill.
    if (style.RimWidth > 0) {
        cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(context, style.RimWidth);
        cairo_set_source_rgba(context, style.Rim.Red, style.Rim.Green, style.Rim.Blue, style.RimAlpha);
        cairo_stroke_preserve(context);
    }
    // Light at the cap line, deeper gold at the baseline: lettering that reads as polished metal.
    const double capHeight = style.Size * 0.72;
    // The gradient is laid in the scaled text space, from the cap line to the baseline. At size 15
    // it starts 10.8 pixels above the baseline.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, -capHeight, 0, 0);
    cairo_pattern_add_color_stop_rgb(fill, 0, style.Top.Red, style.Top.Green, style.Top.Blue);
    cairo_pattern_add_color_stop_rgb(fill, 1, style.Bottom.Red, style.Bottom.Green, style.Bottom.Blue);
    cairo_set_source(context, fill);
    cairo_fill(context);
    cairo_pattern_destroy(fill);
    cairo_restore(context);
}

TAlphaSplit SplitAlpha(const TCairoCanvas& drawing, std::uint32_t background)
{
    TAlphaSplit split {
        TCairoCanvas(drawing.Width(), drawing.Height()), TCairoCanvas(drawing.Width(), drawing.Height())};
    for (int y = 0; y < drawing.Height(); ++y) {
        for (int x = 0; x < drawing.Width(); ++x) {
            const std::uint32_t pixel = drawing.Pixel(x, y);
            const std::uint32_t alpha = pixel >> 24;
            // Fully transparent pixels take the opaque background colour.
            std::uint32_t colour = Opaque(background);
            if (alpha > 0) {
                // Undo cairo's premultiplication so the client's blend by the mask gives the drawing back.
                auto channel = [&](int shift) {
                    const std::uint32_t value = (pixel >> shift) & 0xFF;
                    // This reverses premultiplication with rounding. Value 64 at alpha 128 gives
                    // (16320 + 64) / 128 = 128. The result is clamped to 255.
                    return std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha) << shift;
                };
                colour = 0xFF000000u | channel(16) | channel(8) | channel(0);
            }
            split.Colour.SetPixel(x, y, colour);
            // The mask is the alpha repeated in all three channels, opaque.
            split.Mask.SetPixel(x, y, 0xFF000000u | alpha << 16 | alpha << 8 | alpha);
        }
    }
    return split;
}

} // namespace korvella
