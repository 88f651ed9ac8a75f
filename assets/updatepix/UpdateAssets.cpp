// The updater's entries: its window (a caption bar in the lobby's navy and gold over the warm
// panel with the title strip and the gauge's trough), and the patcher and installer programs the
// client runs from its archive while it updates itself.
#include "archive/names/UpdateEntries.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/ContentHash.h"
#include "assets/lobbypix/LobbyPaint.h"
#include "update/ExecutableParts.h"

#include <filesystem>

namespace korvella
{

namespace
{

using namespace lobbypix;

constexpr const char* kBoldFont = "assets/fonts/LiberationSans-Bold.ttf";
// The window: a 24-pixel caption bar over the 361 x 137 client area.
constexpr int kWidth = 361;
constexpr int kCaption = 24;
constexpr int kHeight = kCaption + 137;

// The panel's, the strip's and its pen's colours.
constexpr TRgb kPanel {0xD6 / 255.0, 0xCA / 255.0, 0xAB / 255.0};
constexpr TRgb kStrip {0xA5 / 255.0, 0x8A / 255.0, 0x56 / 255.0};
constexpr TRgb kStripPen {0x61 / 255.0, 0x50 / 255.0, 0x36 / 255.0};

void Bevel(cairo_t* cr, double x, double y, double w, double h, bool raised)
{
    cairo_set_line_width(cr, 1);
    SetColour(cr, raised ? kIvory : kStripPen, 0.9);
    cairo_move_to(cr, x + 0.5, y + h - 0.5);
    cairo_line_to(cr, x + 0.5, y + 0.5);
    cairo_line_to(cr, x + w - 0.5, y + 0.5);
    cairo_stroke(cr);
    SetColour(cr, raised ? kStripPen : kIvory, 0.9);
    cairo_move_to(cr, x + w - 0.5, y + 0.5);
    cairo_line_to(cr, x + w - 0.5, y + h - 0.5);
    cairo_line_to(cr, x + 0.5, y + h - 0.5);
    cairo_stroke(cr);
}

TCairoCanvas Window(const TFontFace& face)
{
    TCairoCanvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.Context();

    // The caption bar: night blue with a gold rule and the window's name in gold.
    VerticalGradient(cr, 0, 0, kWidth, kCaption, kNavy, kMidnight);
    SetGoldSource(cr, kCaption - 2, kCaption);
    cairo_rectangle(cr, 0, kCaption - 2, kWidth, 2);
    cairo_fill(cr);
    Chip(cr, 13, kCaption / 2.0 - 1, 7, kCardRed);
    GoldText(cr, face, 12, "Korvella update", kWidth / 2.0, 16);

    // The raised panel (border 2) with a faint warm sheen.
    VerticalGradient(cr, 0, kCaption, kWidth, kHeight - kCaption, kIvory, kPanel);
    SetColour(cr, kPanel, 0.7);
    cairo_rectangle(cr, 0, kCaption + 30, kWidth, kHeight - kCaption - 30);
    cairo_fill(cr);
    Bevel(cr, 0, kCaption, kWidth, kHeight - kCaption, true);
    Bevel(cr, 1, kCaption + 1, kWidth - 2, kHeight - kCaption - 2, true);

    // The framed strip at (7, 7) 345 x 21 with its words.
    const double stripY = kCaption + 7;
    VerticalGradient(cr, 7, stripY, 345, 21, {0.80, 0.66, 0.38}, kStrip);
    cairo_rectangle(cr, 7.5, stripY + 0.5, 344, 20);
    SetColour(cr, kStripPen);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    face.Select(cr, 11);
    SetColour(cr, kIvory);
    cairo_move_to(cr, 13, stripY + 15);
    cairo_show_text(cr, "Korvella updating...");
    for (int i = 0; i < 4; ++i)
        Suit(cr, i, 290 + 16 * i, stripY + 10.5, 10);

    // The gauge's sunken trough at (32, 56) 305 x 17; the bar is drawn over it as it fills.
    const double gaugeY = kCaption + 56;
    SetColour(cr, kIvory);
    cairo_rectangle(cr, 32, gaugeY, 305, 17);
    cairo_fill(cr);
    Bevel(cr, 31, gaugeY - 1, 307, 19, false);
    return canvas;
}

// The built programs are at most a few megabytes; anything larger is not what we built.
constexpr std::uintmax_t kMaxProgramSize = 256u << 20;

void AddUpdateEntries(TAssetRegistry& registry, const TAssetContext&)
{
    TAssetEntry& window = registry.Add(std::string(kUpdateWindowPicture), [](const TAssetContext& context) {
        const TFontFace face(context.ReadSource(kBoldFont), kBoldFont);
        const TCairoCanvas picture = Window(face);
        if (!context.PreviewDir.empty()) {
            std::filesystem::create_directories(context.PreviewDir / "update");
            picture.SavePng(context.PreviewDir / "update" / "window.png");
        }
        return EncodeBmp24(picture.View());
    });
    window.Inputs = {kBoldFont, "assets/lobbypix/LobbyPaint.cpp"};
    window.Parameters = std::to_string(kWidth) + "x" + std::to_string(kHeight);

    // The programs change whenever their code does: their bytes are the cache key.
    const struct {
        std::string_view Entry;
        const char* Path;
    } programs[] = {{kPatcherProgram, KORVELLA_JPATCH_PROGRAM}, {kInstallerProgram, KORVELLA_INUPD_PROGRAM}};
    for (const auto& program : programs) {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(program.Path, kMaxProgramSize);
        TContentHash hash;
        hash.Add(bytes);
        TAssetEntry& entry
            = registry.Add(std::string(program.Entry), [bytes](const TAssetContext&) { return bytes; });
        entry.Parameters = hash.Hex();
    }
}

} // namespace

KORVELLA_ASSET_GROUP(AddUpdateEntries);

} // namespace korvella
