// A private X server (Xvfb) for tests that need a real X11 window: the game window and the web view in it.
#pragma once

#include "platform/core/PngFile.h"
#include "platform/video/Rect.h"

#include <string>
#include <sys/types.h>

namespace korvella::testing
{

class XvfbDisplay
{
public:
    // Starts Xvfb on a free display number (local socket only) and points DISPLAY and SDL at it.
    // Started() is false when Xvfb is missing or does not come up within ten seconds.
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Started() const { return pid_ > 0 && !display_.empty(); }
    const std::string& Name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// What the screen shows inside `area` of `window` (all windows above it included), as 24-bit RGB.
platform::RgbImage CaptureScreenArea(unsigned long window, const platform::Rect& area);
// How many windows are mapped at the top of the screen: a page that opened a window would add one.
int MappedTopLevelWindows();

} // namespace korvella::testing
