// The display-mode switch against a scripted display.
#include "shell/DisplayModeSwitcher.h"

#include "platform/system/HostDisplayModeLayer.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvella
{
namespace
{

using platform::DisplayMode;

// Every mode the switcher passes to ChangeDisplayMode, and its DesktopMode, carries these four
// field bits.
constexpr std::uint32_t kAllFields = platform::kDisplayFieldBitsPerPel | platform::kDisplayFieldPelsWidth
    | platform::kDisplayFieldPelsHeight | platform::kDisplayFieldDisplayFrequency;

// Reports a fixed OS version and desktop size, lists Modes by index, and records every requested
// change with its flags.
class ScriptedDisplay final : public platform::DisplayModeLayer
{
public:
    int Version = 4;
    std::uint32_t Width = 1024, Height = 768, Depth = 32;
    std::vector<DisplayMode> Modes;
    struct Change {
        DisplayMode Mode;
        std::uint32_t Flags;
    };
    std::vector<Change> Changes;

    int OsMajorVersion() const override { return Version; }
    std::uint32_t ScreenWidth() const override { return Width; }
    std::uint32_t ScreenHeight() const override { return Height; }
    std::uint32_t ColourDepth() const override { return Depth; }
    // An index at or past the end of Modes returns false, which ends the list.
    bool EnumDisplayMode(std::uint32_t index, DisplayMode& mode) const override
    {
        if (index >= Modes.size())
            return false;
        mode = Modes[index];
        return true;
    }
    bool ChangeDisplayMode(const DisplayMode& mode, std::uint32_t flags) override
    {
        Changes.push_back({mode, flags});
        return false; // refusals must go unnoticed
    }
};

// The field mask is left 0 here; the expected results in the checks below carry kAllFields.
DisplayMode Mode(std::uint32_t bpp, std::uint32_t w, std::uint32_t h, std::uint32_t hz)
{
    return {bpp, w, h, hz, 0};
}

// For OS versions 5 and above the switcher never calls ChangeDisplayMode, even on restore, and
// Changed stays false.
TEST(DisplayModeSwitcher, NewerSystemsAreLeftAlone)
{
    for (const int version : {5, 6, 10}) {
        ScriptedDisplay display;
        display.Version = version;
        display.Modes = {Mode(16, 800, 600, 60), Mode(32, 1024, 768, 60)};
        DisplayModeSwitcher switcher(display);
        switcher.SwitchDisplayMode();
        EXPECT_FALSE(switcher.Changed());
        switcher.RestoreDisplayMode();
        EXPECT_TRUE(display.Changes.empty()) << version;
    }
}

// Two 800x600 16-bit modes (60 and 75 Hz) and two 1024x768 32-bit ones (60 and 85 Hz) are listed.
// The later entry of each wins: the switch uses 75 Hz full-screen and the desktop is 85 Hz. The
// 8-bit and 640x480 modes are never chosen.
TEST(DisplayModeSwitcher, OlderSystemSwitchesAndRestores)
{
    ScriptedDisplay display;
    display.Modes = {Mode(16, 800, 600, 60), Mode(32, 1024, 768, 60), Mode(16, 800, 600, 75),
        Mode(8, 800, 600, 60), Mode(32, 1024, 768, 85), Mode(16, 640, 480, 60)};
    DisplayModeSwitcher switcher(display);
    switcher.SwitchDisplayMode();
    EXPECT_TRUE(switcher.Changed());
    ASSERT_EQ(display.Changes.size(), 1u);
    // The last matching mode of each kind wins.
    EXPECT_EQ(display.Changes[0].Mode, (DisplayMode {16, 800, 600, 75, kAllFields}));
    EXPECT_EQ(display.Changes[0].Flags, platform::kDisplayChangeFullScreen);
    EXPECT_EQ(switcher.DesktopMode(), (DisplayMode {32, 1024, 768, 85, kAllFields}));

    switcher.RestoreDisplayMode();
    ASSERT_EQ(display.Changes.size(), 2u);
    EXPECT_EQ(display.Changes[1].Mode, (DisplayMode {32, 1024, 768, 85, kAllFields}));
    EXPECT_EQ(display.Changes[1].Flags, platform::kDisplayChangeDefault);
    EXPECT_FALSE(switcher.Changed());

    // Restore clears Changed, so a second call issues no change.
    switcher.RestoreDisplayMode();
    EXPECT_EQ(display.Changes.size(), 2u) << "a second restore does nothing";
}

// The desktop already reports 800x600 at 16 bits, the game mode. Changed becomes true, yet restore
// sends no second change.
TEST(DisplayModeSwitcher, DesktopAlreadyInGameModeIsNotRestored)
{
    ScriptedDisplay display;
    display.Width = 800;
    display.Height = 600;
    display.Depth = 16;
    display.Modes = {Mode(16, 800, 600, 60)};
    DisplayModeSwitcher switcher(display);
    switcher.SwitchDisplayMode();
    EXPECT_TRUE(switcher.Changed());
    switcher.RestoreDisplayMode();
    EXPECT_EQ(display.Changes.size(), 1u);
}

// The host layer reports version 5 or above, so neither the switcher nor the free
// SwitchDisplayMode and RestoreDisplayMode calls alter the display.
TEST(DisplayModeSwitcher, HostLayerNeverSwitches)
{
    platform::HostDisplayModeLayer host;
    EXPECT_GE(host.OsMajorVersion(), 5);
    DisplayModeSwitcher switcher(host);
    switcher.SwitchDisplayMode();
    switcher.RestoreDisplayMode();
    EXPECT_FALSE(switcher.Changed());
    SwitchDisplayMode();
    RestoreDisplayMode();
}

} // namespace
} // namespace korvella
