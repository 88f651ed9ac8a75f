// Draws the updater window over the middle of the screen: its picture, the gauge's bar, the status
// label and, while the pointer rests on the gauge, the hint with the speed and the time left.
#pragma once

#include "platform/video/Surface.h"
#include "toolkit/DXFont.h"
#include "update/Tupd_form.h"

namespace korvella
{

class TUpdFormPainter
{
public:
    static constexpr int kWidth = 361;
    static constexpr int kCaption = 24;
    static constexpr int kHeight = kCaption + 137;
    static constexpr int kLeft = (800 - kWidth) / 2;
    static constexpr int kTop = (600 - kHeight) / 2;

    // `art` is the window picture from the archive ("pix\upd\window.bmp").
    explicit TUpdFormPainter(platform::Surface art);

    void Paint(platform::Surface& screen, const TUpdFormView& view) const;
    // Whether a screen point lies on the gauge (its hint shows then).
    static bool OverGauge(int x, int y);
    void SetPointer(int x, int y) { hintShown_ = OverGauge(x, y); }
    bool HintShown() const { return hintShown_; }

private:
    void PaintHint(platform::Surface& screen, const std::string& hint) const;

    platform::Surface art_;
    TDXFont labelFont_;
    TDXFont hintFont_;
    bool hintShown_ = false;
};

} // namespace korvella
