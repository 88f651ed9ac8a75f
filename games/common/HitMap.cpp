// Colour hit testing of the button panels.
#include "games/cards/ButtonHitMap.h"

namespace korvella
{

int ButtonAtPoint(
    const platform::Bitmap32& hitMap, TPoint hitOrigin, const std::vector<TPoint>& probes, int x, int y)
{
    const int hx = x - hitOrigin.X;
    const int hy = y - hitOrigin.Y;
    if (hx < 0 || hy < 0 || hx >= hitMap.Width() || hy >= hitMap.Height())
        return 0;
    const platform::Color32 under = hitMap.Pixel(hx, hy);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const TPoint probe = probes[i];
        if (probe.X < 0 || probe.Y < 0 || probe.X >= hitMap.Width() || probe.Y >= hitMap.Height())
            continue;
        if (hitMap.Pixel(probe.X, probe.Y) == under)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

TButtonStates::TButtonStates(int buttons)
    : enabled_(static_cast<std::size_t>(buttons > 0 ? buttons : 0), false)
{
}

bool TButtonStates::Enabled(int button) const
{
    return button >= 1 && button <= Count() && enabled_[static_cast<std::size_t>(button - 1)];
}

void TButtonStates::SetEnabled(int button, bool enabled)
{
    if (button >= 1 && button <= Count())
        enabled_[static_cast<std::size_t>(button - 1)] = enabled;
}

void TButtonStates::ClearButtons()
{
    enabled_.assign(enabled_.size(), false);
}

bool TButtonStates::Hover(int button)
{
    // A disabled button under the mouse clears the hot one too: otherwise moving straight from
    // an enabled button onto a disabled one would leave the first hot, and a click there would
    // act on the button the mouse has left.
    const int next = Enabled(button) ? button : 0;
    if (next == hot_)
        return false;
    hot_ = next;
    return true;
}

} // namespace korvella
