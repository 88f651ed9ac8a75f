// Where the logical screen lies inside a window of any size, and window points back to it.
#pragma once

#include "platform/video/Rect.h"

namespace korvella::platform
{

enum class ScaleMode {
    Smooth, // fill the window as far as the aspect allows, filtered
    Sharp, // whole multiples only (nearest pixel), so pixels stay square and crisp
};

// A point of the logical screen; `Inside` is false when the window point lay in a bar, in
// which case X and Y are held to the nearest edge pixel.
struct LogicalPoint {
    int X = 0;
    int Y = 0;
    bool Inside = false;
};

class Letterbox
{
public:
    Letterbox() = default;
    Letterbox(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight, ScaleMode mode);

    // The picture's rectangle in window pixels, centred, aspect kept; the rest is black bars.
    // Sharp mode uses the largest whole factor that fits, or shrinks like Smooth when even
    // factor 1 does not fit.
    const Rect& Picture() const { return picture_; }
    int LogicalWidth() const { return logicalWidth_; }
    int LogicalHeight() const { return logicalHeight_; }

    LogicalPoint ToLogical(int windowX, int windowY) const;

private:
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    Rect picture_;
};

} // namespace korvella::platform
