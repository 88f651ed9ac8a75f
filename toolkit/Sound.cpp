// Playing one sound of the sound set.
#include "toolkit/Sound.h"

#include <chrono>
#include <thread>

namespace korvella
{

namespace
{
constexpr auto kWaitStep = std::chrono::milliseconds(10);
}

platform::ChannelId TSound::Play(int mode, int volume) const
{
    if (volume == kClassVolume)
        volume = settings_.ClassVolume(SoundClass);
    const platform::ChannelId channel = output_.Play(Sample, volume, mode == kLoop);
    if (mode == kOnceAndWait) {
        while (output_.IsActive(channel))
            std::this_thread::sleep_for(kWaitStep);
    }
    return channel;
}

void TSound::Stop() const
{
    output_.StopSample(Sample);
}

} // namespace korvella
