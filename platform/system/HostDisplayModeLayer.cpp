// The Linux display-mode layer: reports a modern system and never touches the mode.
#include "platform/system/HostDisplayModeLayer.h"

namespace korvella::platform
{

int HostDisplayModeLayer::OsMajorVersion() const
{
    return kReportedMajorVersion;
}

// The desktop's size is the video layer's business here; nothing asks for it on this path.
std::uint32_t HostDisplayModeLayer::ScreenWidth() const
{
    return 0;
}
std::uint32_t HostDisplayModeLayer::ScreenHeight() const
{
    return 0;
}
std::uint32_t HostDisplayModeLayer::ColourDepth() const
{
    return 0;
}

bool HostDisplayModeLayer::EnumDisplayMode(std::uint32_t, DisplayMode&) const
{
    return false;
}

bool HostDisplayModeLayer::ChangeDisplayMode(const DisplayMode&, std::uint32_t)
{
    return false;
}

std::unique_ptr<DisplayModeLayer> CreateHostDisplayModeLayer()
{
    return std::make_unique<HostDisplayModeLayer>();
}

} // namespace korvella::platform
