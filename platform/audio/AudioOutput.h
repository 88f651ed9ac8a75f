// AudioOutput: the sound output, with samples decoded from memory and played on mixer channels.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace korvella::platform
{

// A loaded sample; 0 is no sample (nothing loaded, nothing plays).
using SampleId = std::uint32_t;
// One playback of a sample; 0 is no playback. Ids are not reused while the output is open.
using ChannelId = std::uint32_t;

// Opening may fail (no audio device, no driver): the output then stays silent, every load gives
// no sample and every play does nothing, and nobody is told. Only one output can be open at a
// time in a process; a second one stays silent. Main thread only.
class AudioOutput
{
public:
    static constexpr int kFrequency = 44100;
    // How many playbacks of one sample may overlap; a further play takes over the oldest.
    static constexpr int kMaxPlaybacksPerSample = 25;
    static constexpr int kMixerChannels = 64;

    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device at 44100 Hz stereo; false (silent) when that is not possible.
    bool Open();
    bool IsOpen() const;
    // Stops every channel, frees every sample and releases the device. Safe to call twice.
    void Close();

    // Decodes a WAV or OGG Vorbis file held in memory. 0 when closed or not decodable.
    SampleId LoadSample(std::span<const std::uint8_t> bytes);
    // The decoded length of `sample` (zero for no sample).
    std::chrono::milliseconds Length(SampleId sample) const;

    // Starts `sample` at `volume` 0..100 (clamped), looping until stopped when `loop` is set.
    // 0 when nothing started (silent output, no sample).
    ChannelId Play(SampleId sample, int volume, bool loop);
    // True while the playback is sounding: false once it ended, was stopped or taken over,
    // and while the output is paused.
    bool IsActive(ChannelId channel) const;
    // The volume 0..100 a sounding playback was started at; -1 when it is not sounding.
    int Volume(ChannelId channel) const;
    // Stops every playback of `sample`.
    void StopSample(SampleId sample);

    // Pauses all output (also what starts while paused) and resumes it.
    void PauseAll();
    void ResumeAll();
    bool IsPaused() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace korvella::platform
