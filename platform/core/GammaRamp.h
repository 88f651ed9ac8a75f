// The display's gamma ramp: what each 8-bit colour level is shown as, per colour.
#pragma once

#include <array>
#include <cstdint>

namespace korvella::platform
{

// Three tables of 256 entries (red, green, blue); entry i is the shown level for input
// level i, 0..65535. Presentation takes the high byte, so the identity is i * 257.
struct GammaRamp {
    std::array<std::uint16_t, 256> Red {};
    std::array<std::uint16_t, 256> Green {};
    std::array<std::uint16_t, 256> Blue {};

    static GammaRamp Identity()
    {
        GammaRamp ramp;
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<std::uint16_t>(i * 257);
            ramp.Red[static_cast<std::size_t>(i)] = level;
            ramp.Green[static_cast<std::size_t>(i)] = level;
            ramp.Blue[static_cast<std::size_t>(i)] = level;
        }
        return ramp;
    }

    friend bool operator==(const GammaRamp&, const GammaRamp&) = default;
};

} // namespace korvella::platform
