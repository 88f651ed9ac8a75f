// The full-screen display-mode switch for older systems, and its undo.
#pragma once

#include "platform/system/DisplayModeLayer.h"

namespace korvella
{

class DisplayModeSwitcher
{
public:
    explicit DisplayModeSwitcher(platform::DisplayModeLayer& layer);

    // On systems older than major version 5: remembers the desktop's mode, switches to
    // 800x600 at 16 bits per pixel and marks the desktop as changed. Newer systems are
    // left alone.
    void SwitchDisplayMode();
    // Puts the desktop's mode back when a switch changed it.
    void RestoreDisplayMode();

    bool Changed() const { return changed_; }
    const platform::DisplayMode& GameMode() const { return gameMode_; }
    const platform::DisplayMode& DesktopMode() const { return desktopMode_; }

private:
    platform::DisplayModeLayer& layer_;
    platform::DisplayMode gameMode_;
    platform::DisplayMode desktopMode_;
    bool changed_ = false;
};

// The program's switch over the display of the machine it runs on.
void SwitchDisplayMode();
void RestoreDisplayMode();

} // namespace korvella
