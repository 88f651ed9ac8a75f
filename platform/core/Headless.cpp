// Decides between a real display and SDL's offscreen driver.
#include "platform/core/Headless.h"

#include <SDL.h>
#include <cstdlib>
#include <string_view>

namespace korvella::platform
{

namespace
{

// Only these two exact, case-sensitive names count as headless; any other driver name, or a
// differently spelled one, is treated as a real display.
bool IsHeadlessDriver(std::string_view name)
{
    return name == "offscreen" || name == "dummy";
}

// The video driver asked for by name, or nothing when SDL may choose.
const char* RequestedDriver()
{
    // A hint set in this process (as SetHeadless does) wins over the environment; an empty value
    // at either place counts as no request.
    if (const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER); hint != nullptr && *hint != '\0')
        return hint;
    if (const char* env = std::getenv("SDL_VIDEODRIVER"); env != nullptr && *env != '\0')
        return env;
    return nullptr;
}

} // namespace

bool HeadlessRequested()
{
    const char* driver = RequestedDriver();
    return driver != nullptr && IsHeadlessDriver(driver);
}

bool DisplayAvailable()
{
#if defined(__linux__)
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
#else
    return true;
#endif
}

bool IsHeadless()
{
    // Once video is up, the driver SDL actually chose decides, whatever was requested; no driver
    // name at all counts as headless.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver == nullptr || IsHeadlessDriver(driver);
    }
    if (const char* driver = RequestedDriver())
        return IsHeadlessDriver(driver);
    // Nothing was named, so the outcome rests on whether a display exists.
    return !DisplayAvailable();
}

void SetHeadless(bool headless)
{
    // Turning headless off clears only a hint that names a headless driver, leaving any other
    // chosen driver in place; RequestedDriver then falls back to the environment, which may still
    // ask for one.
    if (headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER); hint != nullptr && IsHeadlessDriver(hint))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

} // namespace korvella::platform
