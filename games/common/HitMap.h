// Which button of a panel lies under the mouse, told by the colours of the panel's hit map, and
// which button is hot as the mouse moves. The hit map is plain 32-bit pixels, so the rules are
// tested without a picture library.
#pragma once

#include "games/common/Point.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korvella
{

// A picture's pixels, row after row, `Width` pixels a row.
struct TPixelGrid {
    std::span<const std::uint32_t> Pixels;
    int Width = 0;
    int Height = 0;

    std::uint32_t Pixel(int x, int y) const
    {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width)
            + static_cast<std::size_t>(x)];
    }
    bool Contains(TPoint point) const
    {
        return point.X >= 0 && point.Y >= 0 && point.X < Width && point.Y < Height;
    }
};

// Button 1..n under screen point (x, y), or 0. The hit map lies with its top-left corner at
// `hitOrigin`; every button is painted in a colour of its own, and `probes` holds one point
// inside each button's colour, in button order. The first probe whose colour equals the colour
// under the mouse names the button.
int ButtonAtPoint(TPixelGrid hitMap, TPoint hitOrigin, std::span<const TPoint> probes, int x, int y);

// The panel's enabled flags and hot button, without pictures.
class TButtonStates
{
public:
    explicit TButtonStates(int buttons = 0);

    int Count() const { return static_cast<int>(enabled_.size()); }
    // Buttons are numbered 1..Count(); numbers outside are never enabled.
    bool Enabled(int button) const;
    void SetEnabled(int button, bool enabled);
    // Disables every button (the hot button stays named until the mouse moves or it is drawn).
    void ClearButtons();

    int HotButton() const { return hot_; }
    // The mouse is over `button` (0 for none). Only an enabled button becomes hot; anything
    // else clears it, so a click never acts on a button the mouse has left. True when the hot
    // button changed.
    bool Hover(int button);
    // The hot button, or 0 when it has been disabled since: what a click acts on.
    int ClickedButton() const { return Enabled(hot_) ? hot_ : 0; }

private:
    std::vector<bool> enabled_;
    int hot_ = 0;
};

} // namespace korvella
