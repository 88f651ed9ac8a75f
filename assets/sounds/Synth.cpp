// Noise, filters, envelopes and struck tones.
#include "assets/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvella
{

namespace
{
constexpr double kTwoPi = 2 * std::numbers::pi;
}

float TNoise::Next()
{
    // xorshift32: fast, and plenty for audio noise.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Divides the 32-bit state by 2^31 and subtracts 1, mapping 0..2^32-1 onto [-1, 1).
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

double TNoise::Uniform(double low, double high)
{
    // Rescales `Next()` from -1..1 to 0..1, then onto [low, high).
    return low + (high - low) * (Next() * 0.5 + 0.5);
}

TBiquad::TBiquad(Kind kind, double rate, double frequency, double q)
    : kind_(kind)
    , rate_(rate)
{
    Set(frequency, q);
}

void TBiquad::Set(double frequency, double q)
{
    // Clamps the frequency to between 10 Hz and 45% of the rate (19845 Hz at 44100), keeping it
    // under Nyquist so the coefficients stay stable.
    const double w = kTwoPi * std::clamp(frequency, 10.0, rate_ * 0.45) / rate_;
    const double alpha = std::sin(w) / (2 * q);
    const double cosw = std::cos(w);
    const double a0 = 1 + alpha;
    switch (kind_) {
    case Kind::LowPass:
        b0_ = (1 - cosw) / 2;
        b1_ = 1 - cosw;
        b2_ = (1 - cosw) / 2;
        break;
    case Kind::HighPass:
        b0_ = (1 + cosw) / 2;
        b1_ = -(1 + cosw);
        b2_ = (1 + cosw) / 2;
        break;
    case Kind::BandPass:
        b0_ = alpha;
        b1_ = 0;
        b2_ = -alpha;
        break;
    }
    // Divides every coefficient by a0, so `Process` can apply the difference equation without a
    // leading gain term.
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2 * cosw / a0;
    a2_ = (1 - alpha) / a0;
}

float TBiquad::Process(float x)
{
    // Direct form I. Input and output history survive `Set`, so coefficients can change from
    // sample to sample without resetting the filter.
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

double StrikeEnvelope(double t, double attack, double decay)
{
    // Negative time gives silence, so callers may ask about moments before the strike.
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    // One time constant after the attack, the level is e^-1, about 0.37.
    return std::exp(-(t - attack) / decay);
}

void AddStrike(TPcm& pcm, double start, double baseFrequency, double level,
    std::initializer_list<TPartial> partials, double clickLevel, std::uint32_t seed)
{
    // Renders for seven times the slowest decay (e^-7 is about 0.0009, roughly -60 dB), with at
    // least 10 ms for a partial-less click.
    double longest = 0.01;
    for (const TPartial& p : partials)
        longest = std::max(longest, p.Decay * 7);
    const std::size_t first = pcm.At(start);
    const std::size_t count = pcm.At(longest);
    TNoise noise(seed);
    TBiquad click(TBiquad::Kind::HighPass, pcm.Rate, 2500, 0.7);
    // Stops at the end of the buffer, so strikes near the end are cut off rather than written out
    // of range.
    for (std::size_t i = 0; i < count && first + i < pcm.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / pcm.Rate;
        double v = 0;
        for (const TPartial& p : partials)
            v += p.Level * std::sin(kTwoPi * baseFrequency * p.Ratio * t)
                * StrikeEnvelope(t, 0.0005, p.Decay);
        // The click is high-passed noise with a 0.3 ms attack and a 3 ms decay. The seed fixes it,
        // so repeated strikes sound identical.
        v += clickLevel * click.Process(noise.Next()) * StrikeEnvelope(t, 0.0003, 0.003);
        pcm.Samples[first + i] += static_cast<float>(level * v);
    }
}

void AddSweptNoise(TPcm& pcm, double start, double duration, double fromHz, double toHz, double q,
    double level, double attack, double release, std::uint32_t seed)
{
    const std::size_t first = pcm.At(start);
    const std::size_t count = pcm.At(duration);
    TNoise noise(seed);
    TBiquad band(TBiquad::Kind::BandPass, pcm.Rate, fromHz, q);
    for (std::size_t i = 0; i < count && first + i < pcm.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / pcm.Rate;
        // Fraction of the sweep from 0 to 1, used for the frequency glide.
        const double u = t / duration;
        // Glide on a logarithmic scale, as the ear hears pitch.
        band.Set(fromHz * std::pow(toHz / fromHz, u), q);
        double envelope = 1;
        if (t < attack)
            envelope = std::sin(t / attack * std::numbers::pi / 2);
        else if (t > duration - release)
            envelope = std::max(0.0, (duration - t) / release);
        pcm.Samples[first + i] += static_cast<float>(level * envelope * band.Process(noise.Next()));
    }
}

void AddThump(TPcm& pcm, double start, double fromHz, double toHz, double decay, double level)
{
    const std::size_t first = pcm.At(start);
    const std::size_t count = pcm.At(decay * 7);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < pcm.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / pcm.Rate;
        // The frequency approaches `toHz` exponentially with a time constant of half the amplitude
        // decay, so the pitch drop ends before the sound does.
        const double frequency = toHz + (fromHz - toHz) * std::exp(-t / (decay * 0.5));
        // Accumulates phase instead of using sin(2πft): since the frequency changes each sample,
        // the direct formula would jump in phase.
        phase += kTwoPi * frequency / pcm.Rate;
        pcm.Samples[first + i]
            += static_cast<float>(level * std::sin(phase) * StrikeEnvelope(t, 0.001, decay));
    }
}

void AddTone(TPcm& pcm, double start, double duration, double frequency, double level,
    std::initializer_list<double> harmonics, double attack, double release)
{
    const std::size_t first = pcm.At(start);
    const std::size_t count = pcm.At(duration);
    for (std::size_t i = 0; i < count && first + i < pcm.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / pcm.Rate;
        double envelope = 1;
        if (t < attack)
            envelope = t / attack;
        else if (t > duration - release)
            envelope = std::max(0.0, (duration - t) / release);
        double v = 0;
        int n = 1;
        for (const double h : harmonics) {
            // Harmonics at or above 45% of the rate are skipped to avoid aliasing. `n` still
            // advances, so each level keeps its harmonic number.
            if (frequency * n < pcm.Rate * 0.45)
                v += h * std::sin(kTwoPi * frequency * n * t);
            ++n;
        }
        pcm.Samples[first + i] += static_cast<float>(level * envelope * v);
    }
}

} // namespace korvella
