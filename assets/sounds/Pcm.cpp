// Level and length operations over mono float sounds.
#include "assets/sounds/Pcm.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace korvella
{

// Rounds rather than truncates the length, so 0.25 s at 44100 Hz gives exactly 11025 zero samples.
TPcm TPcm::OfSeconds(double seconds, int rate)
{
    TPcm pcm;
    pcm.Rate = rate;
    pcm.Samples.assign(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f);
    return pcm;
}

float PeakOf(const TPcm& pcm)
{
    // Starts at zero, so an empty sound has a peak of 0.
    float peak = 0;
    for (const float s : pcm.Samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

void NormalizePeak(TPcm& pcm, double peakDb)
{
    const float peak = PeakOf(pcm);
    // Anything below 1e-6 would make the gain huge or infinite, so near-silence counts as a
    // failure rather than being scaled up.
    if (peak < 1e-6f)
        throw std::runtime_error("a sound came out silent");
    // Converts dBFS to a linear level and divides by the current peak. For example, -1 dB is about
    // 0.891, so a peak of 0.5 gets a gain of about 1.78.
    const float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0)) / peak;
    for (float& s : pcm.Samples)
        s *= gain;
}

void Fade(TPcm& pcm, double inSeconds, double outSeconds)
{
    const std::size_t n = pcm.Samples.size();
    // Clamps each fade to the sound's length, so fades longer than the sound ramp over the whole
    // of it. A zero length skips that fade.
    const std::size_t in = std::min(n, pcm.At(inSeconds));
    const std::size_t out = std::min(n, pcm.At(outSeconds));
    for (std::size_t i = 0; i < in; ++i)
        pcm.Samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    // Counts back from the last sample, so the final sample gets gain 0 and the one `out` samples
    // from the end is left almost unchanged.
    for (std::size_t i = 0; i < out; ++i)
        pcm.Samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void TrimSilence(TPcm& pcm, float threshold, double marginSeconds)
{
    auto& s = pcm.Samples;
    const auto loud = [threshold](float v) { return std::fabs(v) >= threshold; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    // An all-quiet sound is left as it is, not emptied.
    if (first == s.end())
        return;
    // `base()` of the reverse iterator points one past the last loud sample, so `last` is an
    // exclusive end.
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    const std::ptrdiff_t margin = static_cast<std::ptrdiff_t>(pcm.At(marginSeconds));
    // The margin is clamped to the buffer at both ends, so a loud first or last sample keeps no
    // margin on that side.
    const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(0, (first - s.begin()) - margin);
    const std::ptrdiff_t end
        = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(s.size()), (last - s.begin()) + margin);
    s = std::vector<float>(s.begin() + begin, s.begin() + end);
    // Short fades hide the step left where the cut falls on non-zero samples.
    Fade(pcm, 0.004, 0.02);
}

TPcm Resample(const TPcm& pcm, int rate)
{
    if (pcm.Rate == rate)
        return pcm;
    constexpr int kHalfTaps = 16;
    const double ratio = static_cast<double>(rate) / pcm.Rate;
    // When downsampling, the cutoff drops to the new Nyquist so higher content doesn't alias. The
    // extra 0.95 leaves room for the window's roll-off.
    const double cutoff = std::min(1.0, ratio) * 0.95; // of the source's Nyquist
    TPcm out;
    out.Rate = rate;
    // The output length truncates. For example, 1000 samples from 22050 to 44100 Hz (ratio 2)
    // gives 2000.
    out.Samples.resize(static_cast<std::size_t>(pcm.Samples.size() * ratio));
    const auto& in = pcm.Samples;
    for (std::size_t i = 0; i < out.Samples.size(); ++i) {
        // Maps each output sample back to a fractional source position. At ratio 2, output sample
        // 3 reads source position 1.5.
        const double position = i / ratio;
        const long centre = static_cast<long>(std::floor(position));
        double sum = 0;
        // Uses 32 taps around the position. Taps outside the source are skipped, which acts as
        // zero padding at the edges.
        for (long k = centre - kHalfTaps + 1; k <= centre + kHalfTaps; ++k) {
            if (k < 0 || k >= static_cast<long>(in.size()))
                continue;
            const double x = position - k;
            const double sinc
                = x == 0 ? 1.0 : std::sin(std::numbers::pi * x * cutoff) / (std::numbers::pi * x * cutoff);
            // A Hann window that reaches zero at 16 samples from the centre, tapering the sinc so
            // the truncated kernel doesn't ring.
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / kHalfTaps);
            // The extra factor of `cutoff` keeps unity gain at DC once the sinc has been stretched
            // by the lower cutoff.
            sum += in[static_cast<std::size_t>(k)] * sinc * window * cutoff;
        }
        out.Samples[i] = static_cast<float>(sum);
    }
    return out;
}

void MakeSeamless(TPcm& pcm, double seconds)
{
    const std::size_t overlap = pcm.At(seconds);
    auto& s = pcm.Samples;
    // The overlap must fit twice, so the faded head and the discarded tail never share samples.
    if (overlap == 0 || overlap * 2 > s.size())
        throw std::runtime_error("a loop is too short for its cross-fade");
    const std::size_t tail = s.size() - overlap;
    for (std::size_t i = 0; i < overlap; ++i) {
        // Equal-power fade: the start rises as the old end falls.
        const double t = (static_cast<double>(i) + 0.5) / overlap;
        const double rise = std::sin(t * std::numbers::pi / 2);
        const double fall = std::cos(t * std::numbers::pi / 2);
        s[i] = static_cast<float>(s[i] * rise + s[tail + i] * fall);
    }
    // The tail has already been folded into the head, so dropping it lets the new last sample run
    // straight into the faded start.
    s.resize(tail);
}

} // namespace korvella
