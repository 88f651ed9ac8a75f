// The game window's X11 id, kept apart because SDL's system header brings in Xlib's macros.
#include "platform/core/GameWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace korvella::platform
{

unsigned long GameWindow::X11WindowId() const
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window_ && SDL_GetWindowWMInfo(window_.get(), &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}

} // namespace korvella::platform
