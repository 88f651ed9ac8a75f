// The login and options pages' pictures: status box, gauge, step buttons, check box, and the
// toolbar button the web pages use.
#include "archive/names/LobbyEntries.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"

#include <cairo.h>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace korvella
{

namespace
{

using Painter = std::function<void(cairo_t*)>;

// The colour behind the pages (the content area of the title's main background, its midnight
// blue): the opaque pictures of round controls are painted on it, so their corners vanish.
constexpr double kPageColour[3] = {0.035, 0.047, 0.125};
constexpr double kBlack[3] = {0, 0, 0};

// Paints on an opaque canvas of w x h filled with `ground` and returns the pixels encoded by
// `encode`.
std::vector<std::uint8_t> Paint(int w, int h, const double (&ground)[3], const Painter& paint,
    std::vector<std::uint8_t> (*encode)(const TPixelView&))
{
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo cannot draw a page picture");
    cairo_set_source_rgb(cr.get(), ground[0], ground[1], ground[2]);
    cairo_paint(cr.get());
    paint(cr.get());
    cairo_surface_flush(surface.get());
    const TPixelView view {
        w, h, cairo_image_surface_get_data(surface.get()), cairo_image_surface_get_stride(surface.get())};
    return encode(view);
}

std::vector<std::uint8_t> Jpeg(const TPixelView& view)
{
    return EncodeJpeg(view, 92);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A vertical gradient between two colours over [y0, y1].
void VerticalFill(cairo_t* cr, double y0, double y1, const double (&top)[3], const double (&bottom)[3])
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top[0], top[1], top[2]);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom[0], bottom[1], bottom[2]);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
}

constexpr double kGold[3] = {0.86, 0.68, 0.22};

// The connection status box: a deep blue panel with a gold double frame; the text goes on top.
void StatusBox(cairo_t* cr)
{
    RoundedRect(cr, 1, 1, 398, 98, 10);
    VerticalFill(cr, 0, 100, {0.08, 0.16, 0.42}, {0.01, 0.04, 0.16});
    cairo_set_source_rgb(cr, kGold[0], kGold[1], kGold[2]);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRect(cr, 6, 6, 388, 88, 7);
    cairo_set_source_rgba(cr, kGold[0], kGold[1], kGold[2], 0.55);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A soft shine along the top half.
    RoundedRect(cr, 8, 8, 384, 36, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_fill(cr);
}

// Pattern 0 (top) the empty groove, pattern 1 (bottom) the full bar; 136 x 22 each.
void Gauge(cairo_t* cr)
{
    for (int pattern = 0; pattern < 2; ++pattern) {
        const double y = 22.0 * pattern;
        RoundedRect(cr, 0.5, y + 2.5, 135, 17, 5);
        if (pattern == 0)
            VerticalFill(cr, y + 2, y + 20, {0.02, 0.03, 0.08}, {0.10, 0.12, 0.22});
        else
            // A deep emerald, so the white percentage on it reads.
            VerticalFill(cr, y + 2, y + 20, {0.12, 0.52, 0.26}, {0.02, 0.26, 0.10});
        cairo_set_source_rgb(cr, kGold[0], kGold[1], kGold[2]);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (pattern == 1) {
            RoundedRect(cr, 3, y + 4, 130, 6, 3);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
            cairo_fill(cr);
        }
    }
}

// A round 22 x 22 button with a minus, or a plus when `plus`.
void StepButton(cairo_t* cr, bool plus)
{
    cairo_arc(cr, 11, 11, 10, 0, 2 * M_PI);
    VerticalFill(cr, 1, 21, {0.20, 0.36, 0.80}, {0.04, 0.10, 0.36});
    cairo_set_source_rgb(cr, kGold[0], kGold[1], kGold[2]);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 6, 10, 10, 2);
    if (plus)
        cairo_rectangle(cr, 10, 6, 2, 10);
    cairo_fill(cr);
}

// Two 22 x 22 patterns on black (the transparent colour). The box is checked when automatic
// login is off and its caption offers automatic login, so pattern 0 (unchecked) carries the
// tick and pattern 1 (checked) is the empty box: the picture then says what will happen.
void CheckBox(cairo_t* cr)
{
    for (int pattern = 0; pattern < 2; ++pattern) {
        const double x = 22.0 * pattern;
        RoundedRect(cr, x + 2.5, 2.5, 17, 17, 3);
        VerticalFill(cr, 2, 20, {0.96, 0.96, 0.98}, {0.72, 0.74, 0.82});
        cairo_set_source_rgb(cr, kGold[0], kGold[1], kGold[2]);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        if (pattern == 0) {
            cairo_move_to(cr, x + 6, 11);
            cairo_line_to(cr, x + 10, 16);
            cairo_line_to(cr, x + 17, 5);
            cairo_set_source_rgb(cr, 0.05, 0.45, 0.10);
            cairo_set_line_width(cr, 3);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    }
}

// The web pages' load gauge: the empty trough above, the lit bar below (two 98 x 22 patterns).
void BrowserGauge(cairo_t* cr)
{
    for (int pattern = 0; pattern < 2; ++pattern) {
        const double top = 22.0 * pattern;
        RoundedRect(cr, 0.5, top + 0.5, 97, 21, 4);
        if (pattern == 0)
            VerticalFill(cr, top, top + 22, {0.05, 0.08, 0.20}, {0.02, 0.04, 0.12});
        else
            VerticalFill(cr, top, top + 22, {0.95, 0.80, 0.36}, {0.55, 0.08, 0.14});
        cairo_set_source_rgb(cr, kGold[0], kGold[1], kGold[2]);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

void AddPageControlPictures(TAssetRegistry& registry, const TAssetContext&)
{
    struct Picture {
        std::string_view Name;
        int Width;
        int Height;
        const double (&Ground)[3];
        Painter Paint;
        std::vector<std::uint8_t> (*Encode)(const TPixelView&);
    };
    // The status box is drawn over the page, the check box keys out its black.
    const Picture pictures[] = {
        {kConnectStatusPicture, 400, 100, kPageColour, StatusBox, Jpeg},
        {kOptionsGaugePicture, 136, 44, kPageColour, Gauge, EncodeBmp24},
        {kStepDownPicture, 22, 22, kPageColour, [](cairo_t* cr) { StepButton(cr, false); }, EncodeBmp24},
        {kStepUpPicture, 22, 22, kPageColour, [](cairo_t* cr) { StepButton(cr, true); }, EncodeBmp24},
        {kCheckBoxPicture, 44, 22, kBlack, CheckBox, EncodeBmp24},
        {kBrowserGaugePicture, 98, 44, kBlack, BrowserGauge, EncodeBmp24},
    };
    for (const Picture& picture : pictures) {
        TAssetEntry& entry = registry.Add(std::string(picture.Name), [picture](const TAssetContext&) {
            return Paint(picture.Width, picture.Height, picture.Ground, picture.Paint, picture.Encode);
        });
        entry.Parameters = std::to_string(picture.Width) + "x" + std::to_string(picture.Height);
    }
}

} // namespace

KORVELLA_ASSET_GROUP(AddPageControlPictures);

} // namespace korvella
