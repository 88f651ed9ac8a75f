// Decides between a real display and SDL's offscreen driver.
#include "platform/core/Headless.h"

#include <SDL.h>
#include <cstdlib>
#include <string_view>

namespace korvella::platform
{

namespace
{

bool IsHeadlessDriver(std::string_view name)
{
    return name == "offscreen" || name == "dummy";
}

} // namespace

bool IsHeadless()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver == nullptr || IsHeadlessDriver(driver);
    }
    if (const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER); hint != nullptr && *hint != '\0')
        return IsHeadlessDriver(hint);
    if (const char* env = std::getenv("SDL_VIDEODRIVER"); env != nullptr && *env != '\0')
        return IsHeadlessDriver(env);
#if defined(__linux__)
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
#else
    return false;
#endif
}

void SetHeadless(bool headless)
{
    if (headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER); hint != nullptr && IsHeadlessDriver(hint))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

} // namespace korvella::platform
