// The window's drawing: the generated picture, then what changes as the update runs.
#include "update/UpdFormPainter.h"

#include "platform/video/Rgb565.h"

#include <algorithm>

namespace korvella
{

namespace
{

// Places inside the client area (below the caption), as the window lays them out.
constexpr platform::Rect kGauge {32, 56, 32 + 305, 56 + 17};
constexpr int kLabelY = 96;
constexpr int kHintPadding = 4;

platform::Rect OnScreen(const platform::Rect& r)
{
    const int x = TUpdFormPainter::kLeft;
    const int y = TUpdFormPainter::kTop + TUpdFormPainter::kCaption;
    return {r.Left + x, r.Top + y, r.Right + x, r.Bottom + y};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

} // namespace

TUpdFormPainter::TUpdFormPainter(platform::Surface art)
    : art_(std::move(art))
{
    labelFont_.Name = "Courier New";
    labelFont_.Size = 10;
    labelFont_.Style = fsBold;
    labelFont_.Color = platform::MakeColor32(128, 0, 0); // dark red
    hintFont_.Size = 8;
    hintFont_.Color = platform::kOpaqueBlack;
}

bool TUpdFormPainter::OverGauge(int x, int y)
{
    const platform::Rect gauge = OnScreen(kGauge);
    return x >= gauge.Left && x < gauge.Right && y >= gauge.Top && y < gauge.Bottom;
}

void TUpdFormPainter::Paint(platform::Surface& screen, const TUpdFormView& view) const
{
    if (!view.Visible)
        return;
    screen.Draw(kLeft, kTop, art_, false);

    // The bar: blue, lighter along its top, as far as the transfer has come.
    if (view.GaugeVisible && view.GaugeMax > 0) {
        const platform::Rect gauge = OnScreen(kGauge);
        const double part
            = std::min(1.0, static_cast<double>(view.GaugeProgress) / static_cast<double>(view.GaugeMax));
        const int right = gauge.Left + 1 + static_cast<int>(part * (gauge.Width() - 2));
        for (int y = gauge.Top + 1; y < gauge.Bottom - 1; ++y) {
            const int light = std::max(0, 90 - 12 * (y - gauge.Top));
            screen.FillRect(
                {gauge.Left + 1, y, right, y + 1}, platform::ToRgb565(light, light + 40, 200 + light / 2));
        }
    }

    // The status label, centred under the gauge.
    const platform::Rect label = OnScreen({0, kLabelY, kWidth, kLabelY + 20});
    labelFont_.DrawAligned(screen, label, view.Label);

    if (hintShown_ && !view.Hint.empty())
        PaintHint(screen, view.Hint);
}

// A tool tip below the gauge: pale yellow, a thin black frame, one line of text per hint line.
void TUpdFormPainter::PaintHint(platform::Surface& screen, const std::string& hint) const
{
    const std::vector<std::string> lines = Lines(hint);
    int width = 0;
    int height = 0;
    for (const std::string& line : lines) {
        width = std::max(width, hintFont_.TextWidth(line));
        height += hintFont_.TextHeight(line.empty() ? " " : line);
    }
    const platform::Rect gauge = OnScreen(kGauge);
    const platform::Rect box {gauge.Left + 40, gauge.Bottom + 4, gauge.Left + 40 + width + 2 * kHintPadding,
        gauge.Bottom + 4 + height + 2 * kHintPadding};
    screen.FillRect(box, platform::ToRgb565(255, 255, 225));
    screen.FrameRect(box, platform::ToRgb565(0, 0, 0));
    int y = box.Top + kHintPadding;
    for (const std::string& line : lines) {
        hintFont_.TextOut(screen, box.Left + kHintPadding, y, line);
        y += hintFont_.TextHeight(line.empty() ? " " : line);
    }
}

} // namespace korvella
