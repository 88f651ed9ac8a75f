// The display-mode operations the full-screen switch needs, as an interface so the
// switching rules can be exercised against a scripted display.
#pragma once

#include <cstdint>
#include <memory>

namespace korvella::platform
{

// Which fields of a DisplayMode a mode change should apply (the Windows DM_* bits).
inline constexpr std::uint32_t kDisplayFieldBitsPerPel = 0x00040000;
inline constexpr std::uint32_t kDisplayFieldPelsWidth = 0x00080000;
inline constexpr std::uint32_t kDisplayFieldPelsHeight = 0x00100000;
inline constexpr std::uint32_t kDisplayFieldDisplayFrequency = 0x00400000;

// Mode change flags (the Windows CDS_* values).
inline constexpr std::uint32_t kDisplayChangeDefault = 0;
inline constexpr std::uint32_t kDisplayChangeFullScreen = 0x00000004;

struct DisplayMode {
    std::uint32_t BitsPerPel = 0;
    std::uint32_t PelsWidth = 0;
    std::uint32_t PelsHeight = 0;
    std::uint32_t DisplayFrequency = 0;
    std::uint32_t Fields = 0;

    bool operator==(const DisplayMode&) const = default;
};

class DisplayModeLayer
{
public:
    virtual ~DisplayModeLayer() = default;

    // Major version of the operating system as the mode-switch rule sees it.
    virtual int OsMajorVersion() const = 0;
    virtual std::uint32_t ScreenWidth() const = 0;
    virtual std::uint32_t ScreenHeight() const = 0;
    virtual std::uint32_t ColourDepth() const = 0;
    // The mode at `index` of the display's list; false once the index is past the end.
    virtual bool EnumDisplayMode(std::uint32_t index, DisplayMode& mode) const = 0;
    // Asks for a new mode; false when the display refuses it.
    virtual bool ChangeDisplayMode(const DisplayMode& mode, std::uint32_t flags) = 0;
};

// The layer of the machine we run on.
std::unique_ptr<DisplayModeLayer> CreateHostDisplayModeLayer();

} // namespace korvella::platform
