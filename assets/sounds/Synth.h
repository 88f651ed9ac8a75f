// The building blocks the effects and the music are made from: noise, filters, envelopes and
// a few struck and plucked tones, all deterministic so a sound comes out the same every build.
#pragma once

#include "assets/sounds/Pcm.h"

#include <cstdint>
#include <initializer_list>

namespace korvella
{

// White noise in -1..1 from a fixed seed.
class TNoise
{
public:
    explicit TNoise(std::uint32_t seed = 1)
        : state_(seed * 2654435761u + 1)
    {
    }
    float Next();
    // Uniform in [low, high).
    double Uniform(double low, double high);

private:
    std::uint32_t state_;
};

// A second-order filter (RBJ cookbook); its settings may change between samples.
class TBiquad
{
public:
    enum class Kind { LowPass, HighPass, BandPass };
    TBiquad(Kind kind, double rate, double frequency, double q);
    void Set(double frequency, double q);
    float Process(float x);

private:
    Kind kind_;
    double rate_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A linear rise over `attack` seconds, then an exponential fall with time constant `decay`.
double StrikeEnvelope(double t, double attack, double decay);

// One partial of a struck body: frequency relative to the base, level, decay time constant.
struct TPartial {
    double Ratio;
    double Level;
    double Decay;
};

// Adds a struck tone (bell, coin, chip, ball) at `start` seconds: the partials ring from a short
// noise transient of `clickLevel`.
void AddStrike(TPcm& pcm, double start, double baseFrequency, double level,
    std::initializer_list<TPartial> partials, double clickLevel, std::uint32_t seed);

// Adds noise through a band-pass whose centre glides from `fromHz` to `toHz` under a
// rise-hold-fall envelope (a swish, a slide, a whoosh).
void AddSweptNoise(TPcm& pcm, double start, double duration, double fromHz, double toHz, double q,
    double level, double attack, double release, std::uint32_t seed);

// Adds a low thump: a sine gliding down from `fromHz` to `toHz`, quickly decaying.
void AddThump(TPcm& pcm, double start, double fromHz, double toHz, double decay, double level);

// Adds a tone of harmonics (levels of harmonics 1, 2, 3, ...) with an attack and a decay.
void AddTone(TPcm& pcm, double start, double duration, double frequency, double level,
    std::initializer_list<double> harmonics, double attack, double release);

} // namespace korvella
