// TPcm: a mono sound as float samples in -1..1, and the level operations the sound producers share.
#pragma once

#include <cstddef>
#include <vector>

namespace korvella
{

inline constexpr int kSoundRate = 44100;

struct TPcm {
    int Rate = kSoundRate;
    std::vector<float> Samples;

    static TPcm OfSeconds(double seconds, int rate = kSoundRate);
    double Seconds() const { return static_cast<double>(Samples.size()) / Rate; }
    std::size_t At(double seconds) const { return static_cast<std::size_t>(seconds * Rate); }
};

// The largest absolute sample.
float PeakOf(const TPcm& pcm);
// Scales the sound so its peak sits at `peakDb` dBFS. Throws std::runtime_error for silence.
void NormalizePeak(TPcm& pcm, double peakDb);
// Linear fades at both ends.
void Fade(TPcm& pcm, double inSeconds, double outSeconds);
// Cuts the quiet (below `threshold`) at both ends, keeping `marginSeconds` around the sound.
void TrimSilence(TPcm& pcm, float threshold, double marginSeconds);
// Band-limited rate change (windowed sinc).
TPcm Resample(const TPcm& pcm, int rate);
// Makes the end flow into the start: the last `seconds` are cross-faded into the beginning and
// cut off, so the sound loops without a click.
void MakeSeamless(TPcm& pcm, double seconds);

} // namespace korvella
