// Speech through libespeak-ng, in its synchronous mode: the callback hands us the samples.
#include "assets/sounds/SpeechRenderer.h"

#include "assets/sounds/Synth.h"

#include <espeak-ng/speak_lib.h>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace korvella
{

namespace
{

// The sample rate returned by `espeak_Initialize`; zero or negative means start-up failed. Shared
// by every renderer.
int speechRate = 0;
constexpr double kSoftenHz = 6500;

int TakeSamples(short* wave, int count, espeak_EVENT* events)
{
    // A null wave or a zero count marks the end of the synthesis, so no samples are taken.
    if (wave == nullptr || count <= 0)
        return 0;
    // `user_data` is the address of the vector that `Speak` passes to `espeak_Synth`.
    auto* out = static_cast<std::vector<float>*>(events->user_data);
    // Maps 16-bit samples into -1..1 by dividing by 32768.
    for (int i = 0; i < count; ++i)
        out->push_back(static_cast<float>(wave[i]) / 32768.0f);
    return 0; // go on
}

} // namespace

TSpeechRenderer::TSpeechRenderer()
{
    static std::once_flag started;
    // Initialises only once per process. Every later construction re-checks `speechRate`, so a
    // failed start throws for every renderer.
    std::call_once(started, [] {
        // With `espeakINITIALIZE_DONT_EXIT`, eSpeak NG reports an error instead of ending the
        // process.
        speechRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (speechRate > 0)
            espeak_SetSynthCallback(TakeSamples);
    });
    if (speechRate <= 0)
        throw std::runtime_error("eSpeak NG could not be started (is espeak-ng-data installed?)");
}

TPcm TSpeechRenderer::Speak(const TSpeechVoice& voice, const std::string& text)
{
    if (espeak_SetVoiceByName(voice.Name.c_str()) != EE_OK)
        throw std::runtime_error("eSpeak NG has no voice \"" + voice.Name + "\"");
    espeak_SetParameter(espeakRATE, voice.WordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, voice.Pitch, 0);
    espeak_SetParameter(espeakRANGE, voice.PitchRange, 0);
    espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);

    std::vector<float> samples;
    // The size includes the terminating null. `espeakENDPAUSE` adds a trailing pause, which
    // `TrimSilence` removes below.
    const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
        espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, &samples);
    // Waits until synthesis has finished, so `samples` is complete before it is checked.
    espeak_Synchronize();
    if (result != EE_OK || samples.empty())
        throw std::runtime_error("eSpeak NG said nothing for \"" + text + "\" in " + voice.Name);

    TPcm pcm;
    pcm.Rate = speechRate;
    pcm.Samples = std::move(samples);
    // A gentle low-pass takes the synthetic buzz off the top of eSpeak's voice.
    TBiquad soften(TBiquad::Kind::LowPass, pcm.Rate, kSoftenHz, 0.6);
    for (float& sample : pcm.Samples)
        sample = soften.Process(sample);
    // Trims anything quieter than 0.01 and keeps 30 ms around the words. This runs before
    // resampling, at eSpeak's own rate.
    TrimSilence(pcm, 0.01f, 0.03);
    return Resample(pcm, kSoundRate);
}

std::string TSpeechRenderer::Version()
{
    const char* path = nullptr;
    const char* version = espeak_Info(&path);
    // Falls back to "unknown" if no version is returned. The data path that `espeak_Info` reports
    // is not used.
    return version != nullptr ? version : "unknown";
}

} // namespace korvella
