// The fade loops and the gamma ramp of each fade level.
#include "shell/Fades.h"

#include <algorithm>

namespace korvella
{

namespace
{

// Subtracts in int and floors at 0 before narrowing, so an entry smaller than the drop becomes 0
// rather than wrapping round to a high value.
void Lower(const std::array<std::uint16_t, 256>& from, std::array<std::uint16_t, 256>& to, int drop)
{
    for (std::size_t i = 0; i < from.size(); ++i)
        to[i] = static_cast<std::uint16_t>(std::max(0, static_cast<int>(from[i]) - drop));
}

} // namespace

platform::GammaRamp FadeRamp(const platform::GammaRamp& saved, int level)
{
    // Level 50 gives 50 * 65535 / 100 = 32767; level 100 gives 65535, which brings every entry to
    // 0; levels outside 0..100 are clamped first.
    const int drop = std::clamp(level, 0, 100) * 65535 / 100;
    platform::GammaRamp ramp;
    Lower(saved.Red, ramp.Red, drop);
    Lower(saved.Green, ramp.Green, drop);
    Lower(saved.Blue, ramp.Blue, drop);
    return ramp;
}

int FadeProgress(std::uint32_t elapsedMs, std::uint32_t durationMs)
{
    if (durationMs == 0)
        return 100;
    // The 64-bit product keeps elapsed * 100 from overflowing once elapsed passes about 42.9
    // million ms.
    const auto progress = static_cast<std::uint64_t>(elapsedMs) * 100 / durationMs;
    return static_cast<int>(std::min<std::uint64_t>(progress, 100));
}

void RunFade(
    const TFadeDevice& device, const platform::GammaRamp& saved, bool fadeIn, std::uint32_t durationMs)
{
    if (!device.Now || !device.Apply)
        return;
    const std::uint32_t start = device.Now();
    int applied = 0;
    for (;;) {
        // Unsigned difference: correct across the tick count's wrap.
        const std::uint32_t elapsed = device.Now() - start;
        // Inside the loop elapsed is below the duration, so progress stays under 100; a zero
        // duration leaves the loop at once, and fading in then only applies saved.
        if (elapsed >= durationMs)
            break;
        const int progress = FadeProgress(elapsed, durationMs);
        const int level = fadeIn ? 100 - progress : progress;
        if (level != applied) {
            device.Apply(FadeRamp(saved, level));
            applied = level;
        }
        if (device.Pause)
            device.Pause();
    }
    if (fadeIn)
        device.Apply(saved);
}

} // namespace korvella
