// Whether the program runs without a visible display (tests, CI, the replay tool).
#pragma once

namespace korvella::platform
{

// True when no window can be shown: SDL's offscreen or dummy video driver was chosen
// (SDL_VIDEODRIVER or SetHeadless), or there is no X11/Wayland display to talk to.
bool IsHeadless();

// True when SDL's offscreen or dummy video driver was asked for by name (SDL_VIDEODRIVER or
// SetHeadless): running without a display is then what the caller wants.
bool HeadlessRequested();

// True when there is an X11 or Wayland display to open the window on.
bool DisplayAvailable();

// Chooses headless before the first window is made; it selects SDL's offscreen driver,
// so drawing, presentation and screenshots still work without a display.
void SetHeadless(bool headless);

} // namespace korvella::platform
