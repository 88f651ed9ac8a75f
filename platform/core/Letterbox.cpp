// Fitting the logical screen into the window with bars, and mapping the mouse back.
#include "platform/core/Letterbox.h"

#include <algorithm>
#include <cstdint>

namespace korvella::platform
{

Letterbox::Letterbox(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight, ScaleMode mode)
    : logicalWidth_(std::max(logicalWidth, 1))
    , logicalHeight_(std::max(logicalHeight, 1))
{
    windowWidth = std::max(windowWidth, 0);
    windowHeight = std::max(windowHeight, 0);
    int width;
    int height;
    const int wholeFactor = std::min(windowWidth / logicalWidth_, windowHeight / logicalHeight_);
    if (mode == ScaleMode::Sharp && wholeFactor >= 1) {
        width = logicalWidth_ * wholeFactor;
        height = logicalHeight_ * wholeFactor;
    } else if (std::int64_t(windowWidth) * logicalHeight_ <= std::int64_t(windowHeight) * logicalWidth_) {
        // Width-bound: full width, height by the aspect, rounded to the nearest pixel.
        width = windowWidth;
        height = static_cast<int>(
            (std::int64_t(windowWidth) * logicalHeight_ * 2 + logicalWidth_) / (2 * logicalWidth_));
    } else {
        height = windowHeight;
        width = static_cast<int>(
            (std::int64_t(windowHeight) * logicalWidth_ * 2 + logicalHeight_) / (2 * logicalHeight_));
    }
    const int left = (windowWidth - width) / 2;
    const int top = (windowHeight - height) / 2;
    picture_ = Bounds(left, top, width, height);
}

LogicalPoint Letterbox::ToLogical(int windowX, int windowY) const
{
    LogicalPoint point;
    if (picture_.Empty())
        return point;
    point.Inside = picture_.Contains(windowX, windowY);
    // Each logical pixel covers an equal share of the picture; floor division keeps points
    // left of or above the picture negative before they are held to the edge.
    const auto scale = [](int offset, int logical, int shown) {
        const std::int64_t scaled = std::int64_t(offset) * logical;
        const std::int64_t q = scaled >= 0 ? scaled / shown : -((-scaled + shown - 1) / shown);
        return static_cast<int>(std::clamp<std::int64_t>(q, 0, logical - 1));
    };
    point.X = scale(windowX - picture_.Left, logicalWidth_, picture_.Width());
    point.Y = scale(windowY - picture_.Top, logicalHeight_, picture_.Height());
    return point;
}

} // namespace korvella::platform
