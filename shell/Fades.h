// Screen fades on the display's gamma ramp: to black and back, over a given time.
#pragma once

#include "platform/core/GammaRamp.h"

#include <cstdint>
#include <functional>

namespace korvella
{

// The ramp `level` percent of the way to black: each entry of `saved` lowered by
// level * 65535 / 100, not below 0.
platform::GammaRamp FadeRamp(const platform::GammaRamp& saved, int level);

// How far a fade has got: elapsed * 100 / duration, held to 0..100 (100 for a zero duration).
int FadeProgress(std::uint32_t elapsedMs, std::uint32_t durationMs);

// What a fade works with; tests give their own clock and record the ramps.
struct TFadeDevice {
    std::function<std::uint32_t()> Now; // milliseconds
    std::function<void(const platform::GammaRamp&)> Apply;
    // Called between two looks at the clock, so the wait does not spin a core flat out.
    std::function<void()> Pause;
};

// Runs a fade for `durationMs`. Fading out applies levels 0..100, fading in 100..0, each time
// the level changes (the first comparison is with level 0). Fading in ends by applying
// `saved` itself, so the screen never stays a shade darker than it should.
void RunFade(
    const TFadeDevice& device, const platform::GammaRamp& saved, bool fadeIn, std::uint32_t durationMs);

} // namespace korvella
