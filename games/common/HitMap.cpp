// Colour hit testing of the button panels.
#include "games/common/HitMap.h"

namespace korvella
{

int ButtonAtPoint(TPixelGrid hitMap, TPoint hitOrigin, std::span<const TPoint> probes, int x, int y)
{
    const TPoint under {x - hitOrigin.X, y - hitOrigin.Y};
    if (!hitMap.Contains(under))
        return 0;
    const std::uint32_t colour = hitMap.Pixel(under.X, under.Y);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (hitMap.Contains(probes[i]) && hitMap.Pixel(probes[i].X, probes[i].Y) == colour)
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
