// Playing one sound of the sound set.
#include "toolkit/Sound.h"

#include "platform/core/MessageLoop.h"

#include <chrono>
#include <thread>

namespace korvella
{

namespace
{
constexpr auto kWaitStep = std::chrono::milliseconds(10);
// A device that stops taking sound (unplugged, suspended) would leave a playback "playing" for
// ever; the wait never outlasts the sound by more than this.
constexpr auto kWaitGrace = std::chrono::seconds(2);
} // namespace

platform::ChannelId TSound::Play(int mode, int volume) const
{
    if (volume == kClassVolume)
        volume = settings_.ClassVolume(SoundClass);
    const platform::ChannelId channel = output_.Play(Sample, volume, mode == kLoop);
    if (mode == kOnceAndWait) {
        // The wait dispatches nothing, so a player closing the window meanwhile would wait for
        // the announcement to end: a close request ends the wait (the sound plays on).
        auto& loop = platform::MessageLoop::Instance();
        const auto deadline = std::chrono::steady_clock::now() + Length() + kWaitGrace;
        while (
            output_.IsActive(channel) && std::chrono::steady_clock::now() < deadline && !loop.QuitRequested())
            std::this_thread::sleep_for(kWaitStep);
    }
    return channel;
}

void TSound::Stop() const
{
    output_.StopSample(Sample);
}

} // namespace korvella
