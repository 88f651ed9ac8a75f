// Choosing the game and desktop display modes from the display's list and switching between them.
#include "shell/DisplayModeSwitcher.h"

#include <memory>

namespace korvella
{
namespace
{

constexpr int kFirstVersionWithoutSwitch = 5;
constexpr std::uint32_t kGameWidth = 800;
constexpr std::uint32_t kGameHeight = 600;
constexpr std::uint32_t kGameBitsPerPel = 16;
constexpr std::uint32_t kModeFields = platform::kDisplayFieldBitsPerPel | platform::kDisplayFieldPelsWidth
    | platform::kDisplayFieldPelsHeight | platform::kDisplayFieldDisplayFrequency;
// A display never lists this many modes; the cap keeps a driver that never ends the
// list from hanging the start.
constexpr std::uint32_t kMaxModes = 4096;

} // namespace

DisplayModeSwitcher::DisplayModeSwitcher(platform::DisplayModeLayer& layer)
    : layer_(layer)
{
}

void DisplayModeSwitcher::SwitchDisplayMode()
{
    if (layer_.OsMajorVersion() >= kFirstVersionWithoutSwitch) {
        changed_ = false;
        return;
    }
    const auto width = layer_.ScreenWidth();
    const auto height = layer_.ScreenHeight();
    const auto bitsPerPel = layer_.ColourDepth();
    // When several modes match, the last one listed wins.
    platform::DisplayMode mode;
    for (std::uint32_t index = 0; index < kMaxModes && layer_.EnumDisplayMode(index, mode); ++index) {
        if (mode.BitsPerPel == kGameBitsPerPel && mode.PelsWidth == kGameWidth
            && mode.PelsHeight == kGameHeight)
            gameMode_ = mode;
        if (mode.BitsPerPel == bitsPerPel && mode.PelsWidth == width && mode.PelsHeight == height)
            desktopMode_ = mode;
    }
    gameMode_.Fields = kModeFields;
    desktopMode_.Fields = kModeFields;
    // A refused switch goes unnoticed: the video layer then runs in whatever mode it gets.
    layer_.ChangeDisplayMode(gameMode_, platform::kDisplayChangeFullScreen);
    changed_ = true;
}

void DisplayModeSwitcher::RestoreDisplayMode()
{
    if (!changed_)
        return;
    if (gameMode_.BitsPerPel == desktopMode_.BitsPerPel && gameMode_.PelsWidth == desktopMode_.PelsWidth
        && gameMode_.PelsHeight == desktopMode_.PelsHeight)
        return;
    desktopMode_.Fields = kModeFields;
    layer_.ChangeDisplayMode(desktopMode_, platform::kDisplayChangeDefault);
    changed_ = false;
}

namespace
{

DisplayModeSwitcher& HostSwitcher()
{
    static const std::unique_ptr<platform::DisplayModeLayer> layer = platform::CreateHostDisplayModeLayer();
    static DisplayModeSwitcher switcher(*layer);
    return switcher;
}

} // namespace

void SwitchDisplayMode()
{
    HostSwitcher().SwitchDisplayMode();
}

void RestoreDisplayMode()
{
    HostSwitcher().RestoreDisplayMode();
}

} // namespace korvella
