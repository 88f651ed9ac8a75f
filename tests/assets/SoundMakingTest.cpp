// Tests of the sound producers: the level tools, the Vorbis writer, the speech, every effect and
// music loop (audible, unclipped, decodable) and the sound list.
#include "archive/names/SoundNames.h"
#include "assets/sounds/EffectSounds.h"
#include "assets/sounds/MusicLoops.h"
#include "assets/sounds/Pcm.h"
#include "assets/sounds/SoundCatalogue.h"
#include "assets/sounds/SoundEncoders.h"
#include "assets/sounds/SpeechRenderer.h"
#include "platform/audio/AudioOutput.h"
#include "toolkit/SoundList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <set>

namespace korvella
{
namespace
{

// Sample i is level · sin(2π · frequency · i / rate), and the length comes from OfSeconds. At 440
// Hz and 22050 Hz there are about 50 samples per period.
TPcm Sine(double frequency, double seconds, int rate, double level = 0.5)
{
    TPcm pcm = TPcm::OfSeconds(seconds, rate);
    for (std::size_t i = 0; i < pcm.Samples.size(); ++i)
        pcm.Samples[i] = static_cast<float>(level * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return pcm;
}

// The median size of one sample-to-sample step: what a jump at the loop point is measured by.
float MedianStep(const TPcm& pcm)
{
    // Takes the absolute difference of each neighbouring pair. nth_element only partially sorts
    // the list, placing the middle element at size/2 without a full sort.
    std::vector<float> steps;
    for (std::size_t i = 1; i < pcm.Samples.size(); ++i)
        steps.push_back(std::fabs(pcm.Samples[i] - pcm.Samples[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return steps[steps.size() / 2];
}

// Normalising to -6 dB should raise the 0.25 peak to 10^(-6/20) ≈ 0.501. A silent buffer has no
// peak to scale, and NormalizePeak throws on it.
TEST(SoundLevels, NormalizeFadeAndTrim)
{
    TPcm pcm = Sine(440, 0.5, 22050, 0.25);
    NormalizePeak(pcm, -6.0);
    EXPECT_NEAR(PeakOf(pcm), std::pow(10.0, -6.0 / 20), 1e-3);

    TPcm silent = TPcm::OfSeconds(0.1);
    EXPECT_THROW(NormalizePeak(silent, -1.0), std::runtime_error);

    TPcm padded = TPcm::OfSeconds(1.0, 22050);
    const TPcm tone = Sine(440, 0.2, 22050);
    // The 0.2 s tone sits at sample 11025 (0.5 s) inside 1 s of silence. With a 0.03 s margin,
    // trimming should leave about 0.2 + 0.06 = 0.26 s, and both ends fall in the zero margin.
    std::copy(tone.Samples.begin(), tone.Samples.end(), padded.Samples.begin() + 11025);
    TrimSilence(padded, 0.01f, 0.03);
    EXPECT_NEAR(padded.Seconds(), 0.2 + 2 * 0.03, 0.01);
    EXPECT_EQ(padded.Samples.front(), 0.0f);
    EXPECT_EQ(padded.Samples.back(), 0.0f);
}

TEST(SoundLevels, ResampleKeepsPitchAndLevel)
{
    const TPcm source = Sine(1000, 0.5, 22050);
    const TPcm out = Resample(source, 44100);
    EXPECT_EQ(out.Rate, 44100);
    EXPECT_NEAR(out.Seconds(), 0.5, 0.001);
    // Count upward zero crossings in the steady middle: 1000 a second.
    int crossings = 0;
    // The source is 1000 Hz, so the window from 0.1 s to 0.4 s should hold 0.3 × 1000 = 300 upward
    // crossings if resampling keeps the pitch.
    for (std::size_t i = out.At(0.1); i < out.At(0.4); ++i)
        crossings += out.Samples[i - 1] < 0 && out.Samples[i] >= 0;
    EXPECT_NEAR(crossings, 300, 1);
    float peak = 0;
    for (std::size_t i = out.At(0.1); i < out.At(0.4); ++i)
        peak = std::max(peak, std::fabs(out.Samples[i]));
    EXPECT_NEAR(peak, 0.5, 0.02);
}

TEST(SoundLevels, SeamlessLoopHasNoJumpAtItsSeam)
{
    // 445 Hz leaves half a period over in 0.3 s: cut plainly, it would click.
    TPcm pcm = Sine(445, 0.3, 44100);
    const float plainJump = std::fabs(pcm.Samples.back() - pcm.Samples.front());
    // The result is expected to be 0.3 − 0.05 = 0.25 s long, so the 0.05 s overlap is taken off
    // the length. The new seam must be under twice a typical step, while the plain cut of 133.5
    // periods jumps at least ten times more.
    MakeSeamless(pcm, 0.05);
    EXPECT_NEAR(pcm.Seconds(), 0.25, 0.001);
    const float seamJump = std::fabs(pcm.Samples.front() - pcm.Samples.back());
    EXPECT_LT(seamJump, 2 * MedianStep(pcm));
    EXPECT_GT(plainJump, 10 * seamJump);
    TPcm tiny = TPcm::OfSeconds(0.05);
    // A 0.04 s overlap on a 0.05 s buffer is refused with an exception.
    EXPECT_THROW(MakeSeamless(tiny, 0.04), std::runtime_error);
}

// Every made sound must decode in the client's own output.
class Decoding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dummy SDL audio driver lets the output open with no sound device. It has to be set
        // before Open.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(output.Open());
    }
    // First checks the Ogg capture pattern "OggS" at the start of the encoded bytes. The client's
    // output must then load the data (0 means it failed), and the decoded length must be within 30
    // ms of the source.
    void ExpectPlayable(const TPcm& pcm, float quality, const std::string& what)
    {
        const std::vector<std::uint8_t> ogg = EncodeOgg(pcm, quality);
        ASSERT_GT(ogg.size(), 4u) << what;
        EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS") << what;
        const platform::SampleId sample = output.LoadSample(ogg);
        ASSERT_NE(sample, 0u) << what;
        EXPECT_NEAR(output.Length(sample).count(), pcm.Seconds() * 1000, 30) << what;
    }
    platform::AudioOutput output;
};

TEST_F(Decoding, EveryEffectIsAudibleUnclippedAndDecodes)
{
    const std::vector<std::string_view> effects = EffectNames();
    // There are 24 effects. Each must peak between -8 and -1 dBFS, last from 0.04 s to 4 s, and
    // decode. Unknown names and voice names such as v_red throw invalid_argument.
    EXPECT_EQ(effects.size(), 24u);
    for (const std::string_view name : effects) {
        const TPcm pcm = MakeEffect(name);
        const double peakDb = 20 * std::log10(PeakOf(pcm));
        EXPECT_LE(peakDb, -1.0) << name;
        EXPECT_GE(peakDb, -8.0) << name;
        EXPECT_GT(pcm.Seconds(), 0.04) << name;
        EXPECT_LT(pcm.Seconds(), 4.0) << name;
        ExpectPlayable(pcm, 0.2f, std::string(name));
    }
    EXPECT_THROW(MakeEffect("e_nothing"), std::invalid_argument);
    EXPECT_THROW(MakeEffect("v_red"), std::invalid_argument);
}

TEST_F(Decoding, MusicLoopsAreShortQuietDistinctAndSeamless)
{
    std::set<std::size_t> lengths;
    for (int i = 0; i < kMusicLoopCount; ++i) {
        const TPcm pcm = MakeMusicLoop(i);
        const double peakDb = 20 * std::log10(PeakOf(pcm));
        EXPECT_NEAR(peakDb, -12.0, 0.1) << i; // under the voices at -1 dB
        EXPECT_GT(pcm.Seconds(), 5.0) << i;
        EXPECT_LT(pcm.Seconds(), 15.0) << i;
        lengths.insert(pcm.Samples.size());
        // The last sample runs into the first as any neighbouring pair does.
        const float seam = std::fabs(pcm.Samples.front() - pcm.Samples.back());
        // The loop seam is allowed four median steps, looser than the two used for the synthetic
        // sine above.
        EXPECT_LT(seam, 4 * MedianStep(pcm)) << i;
        ExpectPlayable(pcm, 0.3f, "s_back" + std::to_string(i));
    }
    // Six distinct sample counts are expected, and indices outside 0..5 throw.
    EXPECT_EQ(lengths.size(), 6u) << "each loop has its own tempo";
    EXPECT_THROW(MakeMusicLoop(6), std::invalid_argument);
    EXPECT_THROW(MakeMusicLoop(-1), std::invalid_argument);
}

TEST_F(Decoding, BothCroupiersSpeak)
{
    TSpeechRenderer speech;
    const TPcm english = speech.Speak(EnglishCroupier(), "No more bets.");
    const TPcm russian = speech.Speak(RussianCroupier(), "Ставок больше нет.");
    for (const TPcm* pcm : {&english, &russian}) {
        EXPECT_EQ(pcm->Rate, kSoundRate);
        EXPECT_GT(pcm->Seconds(), 0.4);
        EXPECT_LT(pcm->Seconds(), 3.0);
        EXPECT_GT(PeakOf(*pcm), 0.05f);
        ExpectPlayable(*pcm, 0.2f, "speech");
    }
    // An unknown voice name makes Speak throw.
    EXPECT_THROW(speech.Speak({"no-such-voice-at-all", 140, 50, 50}, "Red."), std::runtime_error);
}

TEST(SoundCatalogue, TheListNamesEverySoundOnceWithItsFile)
{
    const std::string text = SoundListText();
    const TSoundList list(text);
    std::set<std::string> expected;
    for (const std::string_view name : SoundNames::kAll) {
        if (name == SoundNames::s_back)
            continue;
        expected.insert(std::string(name));
    }
    for (int i = 0; i < SoundNames::kMusicLoops; ++i)
        expected.insert("s_back" + std::to_string(i));
    // Every name in kAll except s_back, plus s_back0 to s_back5, makes 81 expected names, each
    // mapped to its name followed by ".ogg".
    EXPECT_EQ(expected.size(), 81u); // the 75 names besides s_back, and six loops
    EXPECT_EQ(list.Size(), expected.size());
    for (const std::string& name : expected) {
        const std::string* file = list.File(name);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(*file, name + ".ogg");
    }
    // There is one newline per entry, so every line, the last included, ends in a newline. No
    // "\n\r" appears, so any carriage return comes before its line feed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(expected.size()));
    EXPECT_EQ(text.find("\n\r"), std::string::npos);

    const auto& voices = VoiceLines();
    // 37 + 14 = 51 voice lines, and each needs both an English and a Russian text.
    EXPECT_EQ(voices.size(), 37u + 14u);
    for (const TVoiceLine& line : voices) {
        EXPECT_FALSE(line.English.empty()) << line.Name;
        EXPECT_FALSE(line.Russian.empty()) << line.Name;
    }
}

} // namespace
} // namespace korvella
