// The display-mode layer of a Linux desktop.
#pragma once

#include "platform/system/DisplayModeLayer.h"

namespace korvella::platform
{

// On a Linux desktop the compositor owns the display mode, and full-screen play is
// scaled by the video layer instead. Like Windows 2000 and later, this layer therefore
// reports an operating system version of 5 or higher, which makes the game leave the
// desktop's mode alone; it offers no mode list and refuses every change.
class HostDisplayModeLayer final : public DisplayModeLayer
{
public:
    static constexpr int kReportedMajorVersion = 6;

    int OsMajorVersion() const override;
    std::uint32_t ScreenWidth() const override;
    std::uint32_t ScreenHeight() const override;
    std::uint32_t ColourDepth() const override;
    bool EnumDisplayMode(std::uint32_t index, DisplayMode& mode) const override;
    bool ChangeDisplayMode(const DisplayMode& mode, std::uint32_t flags) override;
};

} // namespace korvella::platform
