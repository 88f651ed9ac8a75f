// TSound: one loaded sample of the sound set, played at its class's volume.
#pragma once

#include "platform/audio/AudioOutput.h"
#include "toolkit/SoundSettings.h"

#include <chrono>

namespace korvella
{

class TSound
{
public:
    // How Play plays.
    static constexpr int kOnce = 0;
    static constexpr int kLoop = 1; // until Stop
    static constexpr int kOnceAndWait = 2; // returns when the sound has ended
    // Play's volume that means "the class's setting".
    static constexpr int kClassVolume = -1;

    TSound(platform::AudioOutput& output, const TSoundSettings& settings, platform::SampleId sample,
        TSoundClass soundClass)
        : Sample(sample)
        , SoundClass(soundClass)
        , output_(output)
        , settings_(settings)
    {
    }

    // Starts the sound at `volume` 0..100, or at the class's setting for kClassVolume. Mode
    // kOnceAndWait blocks the calling thread until the sound has ended (at once when nothing
    // started, or when the output is paused; at the latest two seconds after the sound's length,
    // should the device stall). Returns the playback, 0 when nothing plays.
    platform::ChannelId Play(int mode, int volume = kClassVolume) const;
    // Stops every playback of this sound.
    void Stop() const;
    // How long one playback lasts (zero for a silent sound).
    std::chrono::milliseconds Length() const { return output_.Length(Sample); }

    // 0 when the file could not be decoded or the output is silent: such a sound plays nothing.
    const platform::SampleId Sample;
    const TSoundClass SoundClass;

private:
    platform::AudioOutput& output_;
    const TSoundSettings& settings_;
};

} // namespace korvella
