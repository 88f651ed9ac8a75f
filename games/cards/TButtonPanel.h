// A card table's button panel: one hover and one enabled picture per button, drawn with the
// colour key, over the panel area restored from the background; hit-tested by colour.
#pragma once

#include "games/cards/TableLayout.h"
#include "games/common/HitMap.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/ImageDecode.h"
#include "platform/video/Surface.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

// A picture's pixels as the hit map rules read them.
inline TPixelGrid PixelsOf(const platform::Bitmap32& picture)
{
    return {{picture.Bits(),
                static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height())},
        picture.Width(), picture.Height()};
}

class TButtonPanel
{
public:
    TButtonPanel() = default;
    explicit TButtonPanel(const TButtonPanelLayout& layout);

    // Reads the hit map and both pictures of every button; the text names what failed (empty
    // when all were read). Pictures are keyed on black: only each button's own pixels show.
    std::string Load(const std::function<platform::DecodeResult(std::string_view)>& readPicture);
    // Takes pictures already made: `hover` and `enabled` hold one picture per button.
    void SetPictures(platform::Bitmap32 hitMap, const std::vector<platform::Bitmap32>& hover,
        const std::vector<platform::Bitmap32>& enabled);
    void Free();

    const TButtonPanelLayout& Layout() const { return layout_; }
    TButtonStates& States() { return states_; }
    const TButtonStates& States() const { return states_; }
    int HotButton() const { return states_.HotButton(); }

    // The button under a screen point by the hit map (0 for none).
    int ButtonAt(int x, int y) const;
    // Tracks the mouse; redraws the panel when the hot button changed and says so.
    bool HoverButtons(int x, int y, platform::Surface& screen, const platform::Surface& background);
    // Restores the panel area, then the enabled pictures and the hot button's hover picture.
    void DrawButtons(platform::Surface& screen, const platform::Surface& background) const;
    // Disables every button.
    void ClearButtons() { states_.ClearButtons(); }
    // The screen area the panel covers (button 1's picture at the drawing origin).
    platform::Rect PanelRect() const;

private:
    TButtonPanelLayout layout_;
    TButtonStates states_;
    platform::Bitmap32 hitMap_;
    std::vector<platform::Surface> hover_;
    std::vector<platform::Surface> enabled_;
};

} // namespace korvella
