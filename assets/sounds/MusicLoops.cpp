// Short loops of a few bars each: a chord progression voiced by a pad or keys, a bass line, a lead
// figure and light percussion. Each note is rendered on its own and folded into the loop.
#include "assets/sounds/MusicLoops.h"

#include "assets/sounds/Synth.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace korvella
{

namespace
{

// Music stays well under the voices and effects.
constexpr double kMusicPeakDb = -12.0;

double Hz(int midi)
{
    // Equal-tempered pitch of a MIDI note, with 69 at 440 Hz. For example, 60 gives about 261.6 Hz
    // and 72 gives 523.3 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A loop under construction: beats are placed by number and wrap around the end.
class TLoop
{
public:
    // Assumes four beats a bar. At 100 bpm a beat is 0.6 s, so 4 bars make a 9.6 s loop.
    TLoop(double bpm, int bars)
        : beat_(60.0 / bpm)
        , pcm_(TPcm::OfSeconds(bars * 4 * 60.0 / bpm))
    {
    }

    double Beat() const { return beat_; }
    // How long a note may ring on after its written length.
    static constexpr double kTail = 2.5;

    // Renders one note with `render` (which writes from time 0 into the scratch sound it is
    // given, `seconds` long plus its tail) and adds it at `beat`, wrapping past the end.
    void Place(double beat, double seconds, const std::function<void(TPcm&)>& render)
    {
        // Every note gets kTail extra seconds of room, so a struck partial or release can decay
        // past the written length.
        TPcm note = TPcm::OfSeconds(seconds + kTail);
        render(note);
        // Whatever still rings at the scratch sound's end is faded, not cut.
        Fade(note, 0, kTail / 4);
        const std::size_t length = pcm_.Samples.size();
        // The beat becomes seconds and then a sample index. The modulo sends a beat at or past the
        // loop's end back round the start: in a 4-bar loop, beat 16 lands on beat 0.
        const std::size_t start = pcm_.At(beat * beat_) % length;
        // Samples are added, not written, so overlapping notes mix. Anything past the end wraps to
        // the start, so a tail ringing over the seam is heard when the loop repeats.
        for (std::size_t i = 0; i < note.Samples.size(); ++i)
            pcm_.Samples[(start + i) % length] += note.Samples[i];
    }

    // Normalises the mixed sum once and moves the sound out, so this must be the last call on the
    // loop.
    TPcm Finish()
    {
        NormalizePeak(pcm_, kMusicPeakDb);
        return std::move(pcm_);
    }

private:
    double beat_;
    TPcm pcm_;
};

// Instruments. Each writes one note starting at time 0.
void EPiano(TPcm& p, int midi, double level)
{
    AddStrike(p, 0, Hz(midi), level,
        {{1.0, 0.8, 0.7}, {2.0, 0.25, 0.3}, {3.0, 0.08, 0.12}, {7.0, 0.05, 0.02}}, 0.0,
        static_cast<std::uint32_t>(midi));
}

void Pad(TPcm& p, int midi, double seconds, double level)
{
    // Two voices 0.3% apart beat against each other for a chorused pad. Each is at half level, and
    // each rings 0.4 s past the written length, well inside kTail.
    for (const double detune : {0.997, 1.003})
        AddTone(p, 0, seconds + 0.4, Hz(midi) * detune, level * 0.5, {1.0, 0.35, 0.18, 0.08}, 0.35, 0.5);
}

void Bass(TPcm& p, int midi, double seconds, double level)
{
    // The last argument is capped at 0.12 s and at 40% of the note. For example, a 0.2 s note gets
    // 0.08 and a 1 s note gets 0.12.
    AddTone(p, 0, seconds, Hz(midi), level, {1.0, 0.45, 0.15, 0.05}, 0.006, std::min(0.12, seconds * 0.4));
}

void Marimba(TPcm& p, int midi, double level)
{
    // The inharmonic ratios 3.93 and 9.2 give a struck-bar timbre rather than a string's.
    AddStrike(p, 0, Hz(midi), level, {{1.0, 0.8, 0.22}, {3.93, 0.25, 0.05}, {9.2, 0.06, 0.015}}, 0.1,
        static_cast<std::uint32_t>(midi));
}

void SteelPan(TPcm& p, int midi, double level)
{
    AddStrike(p, 0, Hz(midi), level, {{1.0, 0.7, 0.45}, {2.0, 0.45, 0.3}, {3.0, 0.2, 0.18}, {4.02, 0.1, 0.1}},
        0.05, static_cast<std::uint32_t>(midi));
}

void Bell(TPcm& p, int midi, double level)
{
    AddStrike(p, 0, Hz(midi), level, {{1.0, 0.7, 0.5}, {2.76, 0.25, 0.25}, {5.4, 0.1, 0.1}}, 0.0,
        static_cast<std::uint32_t>(midi));
}

void Bandoneon(TPcm& p, int midi, double seconds, double level)
{
    // Seven falling harmonics give a bright, reedy tone. The fixed 0.06 last argument keeps
    // repeated staccato notes distinct.
    AddTone(p, 0, seconds, Hz(midi), level, {1.0, 0.7, 0.55, 0.35, 0.25, 0.15, 0.1}, 0.02, 0.06);
}

void Chip(TPcm& p, int midi, double seconds, double level)
{
    // A soft square: odd harmonics only.
    AddTone(p, 0, seconds, Hz(midi), level, {1.0, 0.0, 0.3, 0.0, 0.15, 0.0, 0.08}, 0.004, seconds * 0.5);
}

void Kick(TPcm& p, double level)
{
    // A short thump falling from 130 to 48 Hz.
    AddThump(p, 0, 130, 48, 0.07, level);
}

void Hat(TPcm& p, double level, std::uint32_t seed)
{
    // The three noise percussion voices differ in band, length and envelope: hat 8–9 kHz for 45
    // ms, shaker 6–6.5 kHz for 90 ms with a slower start, brush 2.5–3.5 kHz for 200 ms.
    AddSweptNoise(p, 0, 0.045, 8000, 9000, 1.0, level, 0.001, 0.04, seed);
}

void Shaker(TPcm& p, double level, std::uint32_t seed)
{
    AddSweptNoise(p, 0, 0.09, 6000, 6500, 1.4, level, 0.03, 0.05, seed);
}

void Brush(TPcm& p, double level, std::uint32_t seed)
{
    AddSweptNoise(p, 0, 0.2, 2500, 3500, 0.7, level, 0.02, 0.16, seed);
}

void Clave(TPcm& p, double level)
{
    AddStrike(p, 0, 2500, level, {{1.0, 0.8, 0.03}}, 0.2, 7);
}

// The chords of a progression, one a bar.
using Chord = std::vector<int>;

TPcm Title()
{
    // The first entry of each chord is the bass root; the rest are the voiced notes.
    TLoop loop(100, 4);
    const std::vector<Chord> chords
        = {{48, 64, 67, 71, 74}, {45, 60, 64, 67, 71}, {41, 57, 64, 67, 69}, {43, 59, 62, 65, 69}};
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        for (std::size_t n = 1; n < c.size(); ++n)
            loop.Place(bar * 4, loop.Beat() * 4, [&](TPcm& p) { Pad(p, c[n], loop.Beat() * 4, 0.18); });
        // The root is held for half a bar; its fifth (+7) comes on the "and" of three. For
        // example, 48 then 55 in the first bar.
        loop.Place(bar * 4, loop.Beat() * 2, [&](TPcm& p) { Bass(p, c[0], loop.Beat() * 1.8, 0.6); });
        loop.Place(bar * 4 + 2.5, loop.Beat(), [&](TPcm& p) { Bass(p, c[0] + 7, loop.Beat() * 0.9, 0.45); });
        // Keys: a gentle rising arpeggio in eighths.
        for (int step = 0; step < 8; ++step) {
            // step % 4 walks the four upper chord notes, and the second half of the bar repeats
            // them an octave up. In bar 0 that gives 64, 67, 71, 74, 76, 79, 83, 86, with the
            // first note accented.
            const int note = c[1 + step % 4] + (step >= 4 ? 12 : 0);
            loop.Place(bar * 4 + step * 0.5, 0.5, [&](TPcm& p) { EPiano(p, note, step == 0 ? 0.5 : 0.32); });
        }
        // Shaker hits fall on the off-beats. Each hit gets its own seed (300..315).
        for (int beat = 0; beat < 4; ++beat)
            loop.Place(bar * 4 + beat + 0.5, 0.1, [&](TPcm& p) { Shaker(p, 0.15, 300 + bar * 4 + beat); });
    }
    return loop.Finish();
}

TPcm CaribbeanPoker()
{
    TLoop loop(116, 4);
    const std::vector<Chord> chords
        = {{48, 64, 67, 72}, {41, 65, 69, 72}, {43, 62, 67, 71}, {48, 64, 67, 72}};
    // A calypso tune over the chords, eight notes a bar (beat, note).
    const std::vector<std::vector<std::pair<double, int>>> tune = {
        {{0, 76}, {0.75, 79}, {1.5, 76}, {2, 72}, {3, 74}, {3.5, 76}},
        {{0, 77}, {0.75, 81}, {1.5, 77}, {2, 72}, {3, 74}, {3.5, 77}},
        {{0, 79}, {0.75, 74}, {1.5, 71}, {2, 74}, {3, 79}, {3.5, 77}},
        {{0, 76}, {1, 72}, {1.5, 76}, {2, 79}, {3, 84}},
    };
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        for (const auto& [beat, note] : tune[bar])
            loop.Place(bar * 4 + beat, 0.5, [&](TPcm& p) { SteelPan(p, note, 0.45); });
        // Calypso bass: one, the "and" of two, three.
        for (const double beat : {0.0, 1.5, 2.0, 3.0}) {
            // The root on one, the "and" of two and four; the fifth on three. For example, 48, 48,
            // 55, 48 in bar 0.
            const int note = beat == 2.0 ? c[0] + 7 : c[0];
            loop.Place(bar * 4 + beat, 0.45, [&](TPcm& p) { Bass(p, note, loop.Beat() * 0.45, 0.6); });
        }
        // Chord stabs an octave down on beats two and four, leaving out the root.
        for (const double beat : {1.0, 3.0})
            for (std::size_t n = 1; n < c.size(); ++n)
                loop.Place(bar * 4 + beat, 0.3, [&](TPcm& p) { Marimba(p, c[n] - 12, 0.18); });
        // Eighth-note shaker, louder on the off-beats (odd steps).
        for (int step = 0; step < 8; ++step)
            loop.Place(bar * 4 + step * 0.5, 0.1,
                [&](TPcm& p) { Shaker(p, step % 2 ? 0.14 : 0.08, 400 + bar * 8 + step); });
        // Even bars get all five clave hits. Odd bars keep only the two from beat 2.5 on, which
        // varies the pattern every other bar.
        for (const double beat : {0.0, 0.75, 1.5, 2.5, 3.0})
            if (bar % 2 == 0 || beat >= 2.5)
                loop.Place(bar * 4 + beat, 0.1, [&](TPcm& p) { Clave(p, 0.12); });
    }
    return loop.Finish();
}

TPcm Roulette()
{
    TLoop loop(112, 4);
    const std::vector<Chord> chords
        = {{45, 57, 60, 64}, {38, 57, 62, 65}, {40, 56, 59, 62, 64}, {45, 57, 60, 64}};
    const std::vector<std::vector<std::pair<double, int>>> tune = {
        {{0, 76}, {1, 76}, {1.5, 77}, {2, 76}, {3, 72}},
        {{0, 74}, {1, 74}, {1.5, 76}, {2, 74}, {3, 69}},
        {{0, 71}, {1, 71}, {1.5, 72}, {2, 74}, {2.5, 76}, {3, 80}},
        {{0, 81}, {2, 76}, {3, 69}},
    };
    for (int bar = 0; bar < 4; ++bar) {
        // Chords here may have three or four upper notes; every loop over a chord starts at index
        // 1 to skip the root.
        const Chord& c = chords[bar];
        // Tango: staccato chords on every beat, the fourth leaning into the next bar.
        for (int beat = 0; beat < 4; ++beat)
            for (std::size_t n = 1; n < c.size(); ++n)
                loop.Place(bar * 4 + beat, 0.2,
                    [&](TPcm& p) { Bandoneon(p, c[n], loop.Beat() * 0.35, beat == 0 ? 0.12 : 0.08); });
        // Habanera bass: one, the dotted "a", two... three, four.
        for (const double beat : {0.0, 1.5, 2.0, 3.0})
            loop.Place(bar * 4 + beat, 0.4,
                [&](TPcm& p) { Bass(p, beat == 2.0 ? c[0] + 7 : c[0], loop.Beat() * 0.4, 0.6); });
        for (std::size_t i = 0; i < tune[bar].size(); ++i) {
            const auto [beat, note] = tune[bar][i];
            // Each tune note lasts until the next one starts, and the last in a bar lasts until
            // beat 4. Bandoneon sounds 90% of that, leaving a small gap. For example, at 112 bpm
            // the note on 1.5 before 2.0 spans about 0.27 s and sounds for about 0.24 s.
            const double next = i + 1 < tune[bar].size() ? tune[bar][i + 1].first : 4.0;
            loop.Place(bar * 4 + beat, (next - beat) * loop.Beat(),
                [&](TPcm& p) { Bandoneon(p, note, (next - beat) * loop.Beat() * 0.9, 0.22); });
        }
        // A kick only on each bar's downbeat.
        loop.Place(bar * 4, 0.1, [&](TPcm& p) { Kick(p, 0.35); });
    }
    return loop.Finish();
}

TPcm BlackjackAndWar()
{
    TLoop loop(88, 4);
    const std::vector<Chord> chords
        = {{50, 60, 65, 69, 72}, {43, 59, 65, 69, 71}, {48, 59, 64, 67, 71}, {45, 58, 61, 64, 67}};
    // Walking bass, four to a bar.
    const std::vector<std::vector<int>> walk
        = {{38, 41, 45, 47}, {43, 47, 50, 49}, {48, 47, 45, 43}, {45, 49, 52, 51}};
    // Swung eighths fall two thirds of the way through the beat, not halfway.
    const double swing = 2.0 / 3.0; // the swung second eighth
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        for (int beat = 0; beat < 4; ++beat) {
            const int note = walk[bar][beat];
            // One bass note per beat, taken from the walk rather than the chord, each held 0.9 of
            // a beat.
            loop.Place(bar * 4 + beat, 0.9, [&](TPcm& p) { Bass(p, note, loop.Beat() * 0.9, 0.6); });
        }
        // Keys comp on the "and" of two and on four.
        for (const double beat : {1.0 + swing, 3.0})
            for (std::size_t n = 1; n < c.size(); ++n)
                loop.Place(bar * 4 + beat, 0.5, [&](TPcm& p) { EPiano(p, c[n], 0.2); });
        // Brush on beats two and four; the seed varies by bar and beat.
        for (const double beat : {1.0, 3.0})
            loop.Place(bar * 4 + beat, 0.2,
                [&](TPcm& p) { Brush(p, 0.18, 500 + bar * 4 + static_cast<int>(beat)); });
        for (int beat = 0; beat < 4; ++beat) {
            loop.Place(bar * 4 + beat, 0.1, [&](TPcm& p) { Hat(p, 0.1, 520 + bar * 8 + beat); });
            // Odd beats (two and four) also get a softer hat on their swung eighth.
            if (beat % 2 == 1)
                loop.Place(bar * 4 + beat + swing, 0.1, [&](TPcm& p) { Hat(p, 0.06, 540 + bar * 8 + beat); });
        }
    }
    // A short vibraphone-like phrase over the last two bars.
    const std::pair<double, int> phrase[]
        = {{8, 76}, {8.67, 77}, {9, 79}, {10, 83}, {11, 81}, {12.67, 79}, {13, 76}};
    // Beats are absolute here (8..13, the last two bars), so these are placed after the bar loop.
    // The note at 13 rings with its tail to about beat 17.5, which Place wraps into the loop's
    // start.
    for (const auto& [beat, note] : phrase)
        loop.Place(beat, 0.8, [&](TPcm& p) { Bell(p, note, 0.2); });
    return loop.Finish();
}

TPcm VideoPoker()
{
    TLoop loop(124, 4);
    const std::vector<Chord> chords
        = {{45, 69, 72, 76}, {41, 69, 72, 77}, {48, 67, 72, 76}, {43, 67, 71, 74}};
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        for (int step = 0; step < 16; ++step) {
            // Sixteenths: step % 3 cycles three chord notes, and every other group of three goes
            // an octave up, so the figure runs across the beat. In bar 0: 69, 72, 76, 81, 84, 88,
            // 69, ...
            const int note = c[1 + (step % 3)] + ((step / 3) % 2 ? 12 : 0);
            loop.Place(
                bar * 4 + step * 0.25, 0.25, [&](TPcm& p) { Chip(p, note, loop.Beat() * 0.22, 0.16); });
        }
        for (int step = 0; step < 8; ++step) {
            // Eighth-note octave bass, alternating the root and the root an octave up.
            const int note = c[0] + (step % 2 ? 12 : 0);
            loop.Place(bar * 4 + step * 0.5, 0.5, [&](TPcm& p) { Bass(p, note, loop.Beat() * 0.4, 0.5); });
        }
        // A kick on every beat and a hat on each off-beat.
        for (int beat = 0; beat < 4; ++beat) {
            loop.Place(bar * 4 + beat, 0.2, [&](TPcm& p) { Kick(p, 0.45); });
            loop.Place(bar * 4 + beat + 0.5, 0.1, [&](TPcm& p) { Hat(p, 0.12, 600 + bar * 4 + beat); });
        }
    }
    return loop.Finish();
}

TPcm SlotMachine()
{
    TLoop loop(132, 4);
    const std::vector<Chord> chords
        = {{48, 72, 76, 79}, {43, 71, 74, 79}, {45, 72, 76, 81}, {41, 72, 77, 81}};
    const std::vector<std::vector<std::pair<double, int>>> tune = {
        {{0, 84}, {0.5, 88}, {1, 91}, {2, 88}, {2.5, 91}, {3, 96}},
        {{0, 95}, {1, 91}, {1.5, 86}, {2, 91}, {3, 86}},
        {{0, 88}, {0.5, 93}, {1, 96}, {2, 93}, {3, 88}},
        {{0, 89}, {1, 93}, {2, 96}, {2.5, 93}, {3, 91}},
    };
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        for (const auto& [beat, note] : tune[bar])
            loop.Place(bar * 4 + beat, 0.5, [&](TPcm& p) { Bell(p, note, 0.3); });
        for (int step = 0; step < 8; ++step) {
            // Eighth-note marimba cycling the three upper chord notes an octave down; a group of
            // three against a pulse of two shifts the accent.
            const int note = c[1 + step % 3] - 12;
            loop.Place(bar * 4 + step * 0.5, 0.3, [&](TPcm& p) { Marimba(p, note, 0.28); });
        }
        // The root on each beat, except the fifth on three.
        for (const double beat : {0.0, 1.0, 2.0, 3.0})
            loop.Place(bar * 4 + beat, 0.4,
                [&](TPcm& p) { Bass(p, beat == 2.0 ? c[0] + 7 : c[0], loop.Beat() * 0.4, 0.55); });
        for (int step = 0; step < 8; ++step)
            loop.Place(bar * 4 + step * 0.5, 0.1,
                [&](TPcm& p) { Shaker(p, step % 2 ? 0.12 : 0.07, 700 + bar * 8 + step); });
    }
    return loop.Finish();
}

} // namespace

// Each call renders the loop anew; nothing is cached. Indexes 0..5 choose a loop, and any other
// value throws std::invalid_argument.
TPcm MakeMusicLoop(int index)
{
    switch (index) {
    case 0:
        return Title();
    case 1:
        return CaribbeanPoker();
    case 2:
        return Roulette();
    case 3:
        return BlackjackAndWar();
    case 4:
        return VideoPoker();
    case 5:
        return SlotMachine();
    default:
        throw std::invalid_argument("there is no music loop " + std::to_string(index));
    }
}

} // namespace korvella
