// Our own plain drawings of a push button and a check box, for controls without a picture.
#pragma once

#include "toolkit/SpriteEvents.h"

namespace korvella
{

namespace platform
{
class Surface;
}

// A light face with a thin dark outline; brighter while hot, faded while disabled.
void DrawButtonFrame(platform::Surface& surface, const TRect& r, bool hot, bool enabled);
// A white box with a thin outline and, when checked, a tick; greyed while disabled.
void DrawCheckFrame(platform::Surface& surface, const TRect& r, bool checked, bool enabled);

} // namespace korvella
