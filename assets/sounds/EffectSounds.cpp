// Each effect is built from a few physical gestures: a struck body (chip, coin, ball, bell), a
// swish of filtered noise (card, whoosh), a thump (a reel or a lever coming to rest).
#include "assets/sounds/EffectSounds.h"

#include "assets/sounds/Synth.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>

namespace korvella
{

namespace
{

// Peak levels: clicks and chips sit a little under the voices, whooshes softer still.
constexpr double kPeakDb = -3.0;
constexpr double kSoftPeakDb = -6.0;

// A clay chip: a hard, short, bright clack with a woody body.
void AddChipClack(TPcm& pcm, double start, double pitch, double level, std::uint32_t seed)
{
    AddStrike(pcm, start, 2300 * pitch, level,
        {{1.0, 0.8, 0.012}, {1.71, 0.55, 0.009}, {2.63, 0.35, 0.006}, {3.9, 0.2, 0.004}}, 0.9, seed);
}

// A steel ball against a wooden fret or pocket wall.
void AddBallTick(TPcm& pcm, double start, double pitch, double level, std::uint32_t seed)
{
    AddStrike(pcm, start, 1500 * pitch, level, {{1.0, 0.6, 0.008}, {2.3, 0.5, 0.006}, {3.7, 0.3, 0.004}}, 0.7,
        seed);
}

// A coin: long-ringing inharmonic partials.
void AddCoinClink(TPcm& pcm, double start, double pitch, double level, std::uint32_t seed)
{
    AddStrike(pcm, start, 2100 * pitch, level,
        {{1.0, 0.6, 0.09}, {2.76, 0.45, 0.06}, {5.40, 0.3, 0.04}, {8.93, 0.15, 0.025}}, 0.5, seed);
}

TPcm Card()
{
    TPcm pcm = TPcm::OfSeconds(0.3);
    AddSweptNoise(pcm, 0.0, 0.2, 1800, 4200, 0.9, 0.9, 0.03, 0.08, 11);
    AddThump(pcm, 0.19, 260, 140, 0.012, 0.35);
    AddSweptNoise(pcm, 0.19, 0.04, 900, 700, 1.2, 0.4, 0.002, 0.03, 12);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

TPcm CardBack()
{
    TPcm pcm = TPcm::OfSeconds(0.18);
    // The flick as the card turns over, then it lands flat.
    AddSweptNoise(pcm, 0.0, 0.05, 5000, 2500, 1.5, 0.9, 0.004, 0.035, 21);
    AddSweptNoise(pcm, 0.065, 0.04, 1200, 800, 1.0, 0.7, 0.001, 0.035, 22);
    AddThump(pcm, 0.065, 300, 160, 0.01, 0.4);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

TPcm Chip()
{
    TPcm pcm = TPcm::OfSeconds(0.12);
    AddChipClack(pcm, 0.0, 1.0, 1.0, 31);
    AddChipClack(pcm, 0.018, 1.04, 0.45, 32);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

TPcm Chips()
{
    TPcm pcm = TPcm::OfSeconds(0.55);
    TNoise random(41);
    double t = 0;
    for (int i = 0; i < 7; ++i) {
        AddChipClack(pcm, t, random.Uniform(0.92, 1.08), 1.0 - i * 0.09, 42 + i);
        t += random.Uniform(0.035, 0.07);
    }
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

TPcm Button()
{
    TPcm pcm = TPcm::OfSeconds(0.07);
    AddStrike(pcm, 0.0, 1800, 1.0, {{1.0, 0.7, 0.008}, {2.0, 0.2, 0.005}}, 0.8, 51);
    AddStrike(pcm, 0.012, 1200, 0.5, {{1.0, 0.5, 0.006}}, 0.5, 52);
    NormalizePeak(pcm, -5.0);
    return pcm;
}

// The ball circling the rim: a rumble pulsing with each turn, faint ticks as it rides over the
// frets; from fast (1) to slow (3).
TPcm BallRoll(int kind)
{
    const double seconds = 3.0;
    const double turnsPerSecond[] = {3.2, 2.4, 1.6};
    const double rate = turnsPerSecond[kind - 1];
    TPcm pcm = TPcm::OfSeconds(seconds);
    TNoise noise(60 + kind);
    TBiquad low(TBiquad::Kind::LowPass, pcm.Rate, 700, 0.7);
    TBiquad band(TBiquad::Kind::BandPass, pcm.Rate, 2200, 2.0);
    for (std::size_t i = 0; i < pcm.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / pcm.Rate;
        const double slowing = 1.0 - 0.25 * t / seconds;
        const double pulse = 0.65 + 0.35 * std::sin(2 * std::numbers::pi * rate * slowing * t);
        const float n = noise.Next();
        pcm.Samples[i] = static_cast<float>(pulse * (0.9 * low.Process(n) + 0.25 * band.Process(n)));
    }
    TNoise ticks(70 + kind);
    for (double t = 0.05; t < seconds - 0.05; t += 1.0 / (rate * 9) * ticks.Uniform(0.8, 1.3))
        AddBallTick(pcm, t, ticks.Uniform(0.9, 1.1), 0.12, static_cast<std::uint32_t>(t * 1000));
    Fade(pcm, 0.08, 0.4);
    NormalizePeak(pcm, kSoftPeakDb);
    return pcm;
}

// The ball falling into the pocket ring: bounces closing in, then it settles. Drop 1 is one
// short hop (it doubles as the machines' button press).
TPcm BallDrop(int kind)
{
    const int bounces[] = {2, 5, 7};
    const double firstGap[] = {0.035, 0.16, 0.2};
    TPcm pcm = TPcm::OfSeconds(kind == 1 ? 0.12 : 0.9);
    TNoise random(80 + kind);
    double t = 0;
    double gap = firstGap[kind - 1];
    double level = 1.0;
    for (int i = 0; i < bounces[kind - 1]; ++i) {
        AddBallTick(pcm, t, random.Uniform(0.85, 1.15), level, 90 + i);
        t += gap;
        gap *= 0.68;
        level *= 0.72;
    }
    if (kind > 1) {
        AddThump(pcm, 0.0, 220, 120, 0.02, 0.25);
        AddSweptNoise(pcm, t, 0.15, 900, 600, 1.0, 0.1, 0.01, 0.1, 95 + kind);
    }
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

TPcm SlotCoin()
{
    TPcm pcm = TPcm::OfSeconds(0.35);
    AddCoinClink(pcm, 0.0, 1.0, 1.0, 101);
    AddCoinClink(pcm, 0.045, 1.13, 0.4, 102);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

// Pulling the handle: a ratchet run down, with the spring groaning under it.
TPcm SlotHandlePull()
{
    TPcm pcm = TPcm::OfSeconds(0.4);
    for (int i = 0; i < 8; ++i)
        AddStrike(
            pcm, 0.02 + i * 0.035, 900 - i * 30, 0.7, {{1.0, 0.6, 0.006}, {2.4, 0.4, 0.004}}, 0.6, 110 + i);
    AddSweptNoise(pcm, 0.0, 0.35, 300, 180, 2.0, 0.35, 0.05, 0.1, 120);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

// The handle springing back: a metallic clunk.
TPcm SlotHandleRelease()
{
    TPcm pcm = TPcm::OfSeconds(0.3);
    AddThump(pcm, 0.0, 180, 85, 0.04, 1.0);
    AddStrike(pcm, 0.0, 640, 0.6, {{1.0, 0.5, 0.05}, {2.7, 0.3, 0.03}, {4.1, 0.2, 0.02}}, 0.8, 130);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

// A reel coming to rest: a latch click and a heavy stop.
TPcm SlotReelStop()
{
    TPcm pcm = TPcm::OfSeconds(0.25);
    AddStrike(pcm, 0.0, 1300, 0.6, {{1.0, 0.6, 0.006}, {2.1, 0.3, 0.004}}, 0.9, 140);
    AddThump(pcm, 0.008, 140, 70, 0.035, 1.0);
    AddSweptNoise(pcm, 0.005, 0.06, 700, 400, 1.0, 0.3, 0.002, 0.05, 141);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

// Reels spinning: a whirr with the symbols' ratchet clicking past.
TPcm SlotReelsSpinning()
{
    TPcm pcm = TPcm::OfSeconds(1.6);
    TNoise noise(150);
    TBiquad band(TBiquad::Kind::BandPass, pcm.Rate, 450, 1.2);
    for (std::size_t i = 0; i < pcm.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / pcm.Rate;
        const double flutter = 0.8 + 0.2 * std::sin(2 * std::numbers::pi * 6.25 * t);
        pcm.Samples[i] = static_cast<float>(0.5 * flutter * band.Process(noise.Next()));
    }
    for (int i = 0; i < 40; ++i)
        AddStrike(
            pcm, i * 0.04, 1100 + (i % 3) * 60, 0.35, {{1.0, 0.6, 0.004}, {2.2, 0.3, 0.003}}, 0.4, 160 + i);
    // Meant to loop while the reels run: the last part flows into the first.
    MakeSeamless(pcm, 0.2);
    NormalizePeak(pcm, kSoftPeakDb);
    return pcm;
}

// A bright electronic blip, as the poker machine's speaker gives.
void AddBlip(TPcm& pcm, double start, double duration, double frequency, double level)
{
    AddTone(pcm, start, duration, frequency, level, {1.0, 0.0, 0.3, 0.0, 0.12}, 0.003, duration * 0.5);
}

double Note(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

TPcm VideoPokerCount()
{
    TPcm pcm = TPcm::OfSeconds(0.06);
    AddBlip(pcm, 0.0, 0.05, Note(96), 1.0);
    NormalizePeak(pcm, -6.0);
    return pcm;
}

TPcm VideoPokerCard()
{
    TPcm pcm = TPcm::OfSeconds(0.1);
    AddBlip(pcm, 0.0, 0.04, Note(84), 0.8);
    AddSweptNoise(pcm, 0.0, 0.06, 3000, 5000, 1.2, 0.5, 0.003, 0.04, 170);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

TPcm VideoPokerLose()
{
    TPcm pcm = TPcm::OfSeconds(0.95);
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const double length = i == 3 ? 0.4 : 0.17;
        AddTone(pcm, i * 0.18, length, Note(notes[i]), 0.6, {1.0, 0.0, 0.11, 0.0, 0.04}, 0.01, 0.06);
    }
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

TPcm VideoPokerRoll()
{
    TPcm pcm = TPcm::OfSeconds(0.3);
    const int notes[] = {72, 76, 79, 84, 79, 76};
    for (int i = 0; i < 6; ++i)
        AddBlip(pcm, i * 0.04, 0.04, Note(notes[i]), 0.7);
    NormalizePeak(pcm, -5.0);
    return pcm;
}

TPcm VideoPokerUp()
{
    TPcm pcm = TPcm::OfSeconds(0.45);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        AddBlip(pcm, i * 0.07, i == 3 ? 0.16 : 0.07, Note(notes[i]), 0.7);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

TPcm VideoPokerWin()
{
    TPcm pcm = TPcm::OfSeconds(1.5);
    const int run[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i)
        AddBlip(pcm, i * 0.07, 0.09, Note(run[i]), 0.6);
    // The closing chord rings like a bell.
    for (const int note : {84, 88, 91, 96})
        AddStrike(
            pcm, 0.45, Note(note), 0.35, {{1.0, 0.7, 0.25}, {2.0, 0.25, 0.15}, {3.0, 0.1, 0.08}}, 0.0, 180);
    NormalizePeak(pcm, kPeakDb);
    return pcm;
}

// The title's intro: a rising whoosh as the logo flies in, a falling one with a shimmer as the
// games chooser opens.
TPcm TitleWhooshIn()
{
    TPcm pcm = TPcm::OfSeconds(1.1);
    AddSweptNoise(pcm, 0.0, 1.05, 250, 3500, 2.5, 1.0, 0.6, 0.4, 190);
    AddSweptNoise(pcm, 0.0, 1.05, 500, 6000, 4.0, 0.5, 0.7, 0.3, 191);
    NormalizePeak(pcm, kSoftPeakDb);
    return pcm;
}

TPcm TitleWhooshOut()
{
    TPcm pcm = TPcm::OfSeconds(1.3);
    AddSweptNoise(pcm, 0.0, 0.8, 4500, 400, 2.5, 1.0, 0.15, 0.55, 200);
    for (const int note : {79, 83, 86, 91})
        AddStrike(pcm, 0.2, Note(note), 0.12, {{1.0, 0.7, 0.3}, {2.0, 0.2, 0.2}}, 0.0, 201);
    NormalizePeak(pcm, kSoftPeakDb);
    return pcm;
}

const std::map<std::string, std::function<TPcm()>, std::less<>>& Makers()
{
    static const std::map<std::string, std::function<TPcm()>, std::less<>> makers = {
        {"e_card", Card},
        {"e_cardBack", CardBack},
        {"e_chip", Chip},
        {"e_chips", Chips},
        {"e_B", Button},
        {"e_roll1", [] { return BallRoll(1); }},
        {"e_roll2", [] { return BallRoll(2); }},
        {"e_roll3", [] { return BallRoll(3); }},
        {"e_drop1", [] { return BallDrop(1); }},
        {"e_drop2", [] { return BallDrop(2); }},
        {"e_drop3", [] { return BallDrop(3); }},
        {"e_SlotCoin", SlotCoin},
        {"e_SlotR1", SlotHandlePull},
        {"e_SlotR2", SlotHandleRelease},
        {"e_slotDrop", SlotReelStop},
        {"e_slotRoll", SlotReelsSpinning},
        {"e_vpaccnt", VideoPokerCount},
        {"e_vpcard", VideoPokerCard},
        {"e_vplose", VideoPokerLose},
        {"e_vproll1", VideoPokerRoll},
        {"e_vpup", VideoPokerUp},
        {"e_vpwin", VideoPokerWin},
        {"e_tit1", TitleWhooshIn},
        {"e_tit2", TitleWhooshOut},
    };
    return makers;
}

} // namespace

TPcm MakeEffect(std::string_view name)
{
    const auto found = Makers().find(name);
    if (found == Makers().end())
        throw std::invalid_argument("no effect is made for \"" + std::string(name) + "\"");
    return found->second();
}

} // namespace korvella
