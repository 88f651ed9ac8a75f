// Producers of every sound and of the sound list: voices spoken by eSpeak NG in English and
// Russian, effects and music synthesised, all stored as OGG Vorbis below "sounds\".
#include "archive/names/SoundNames.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/sounds/EffectSounds.h"
#include "assets/sounds/MusicLoops.h"
#include "assets/sounds/SoundCatalogue.h"
#include "assets/sounds/SoundEncoders.h"
#include "assets/sounds/SpeechRenderer.h"

#include <string>

namespace korvella
{

namespace
{

// Vorbis quality per class: speech and effects need little, the music a little more.
constexpr float kVoiceQuality = 0.2f;
constexpr float kEffectQuality = 0.2f;
constexpr float kMusicQuality = 0.3f;

// The code every sound is made with; a change to any of it makes the sounds again.
const std::vector<std::string> kSharedInputs
    = {"assets/sounds/Pcm.cpp", "assets/sounds/SoundEncoders.cpp", "assets/sounds/Synth.cpp"};

std::vector<std::string> InputsWith(std::initializer_list<const char*> more)
{
    std::vector<std::string> inputs = kSharedInputs;
    inputs.insert(inputs.end(), more.begin(), more.end());
    return inputs;
}

void AddSoundList(TAssetRegistry& registry)
{
    registry
        .Add("sounds\\sound.ini",
            [](const TAssetContext&) {
                const std::string text = SoundListText();
                return std::vector<std::uint8_t>(text.begin(), text.end());
            })
        .Inputs
        = {"assets/sounds/SoundCatalogue.cpp"};
}

void AddVoices(TAssetRegistry& registry)
{
    const std::string version = TSpeechRenderer::Version();
    for (const TVoiceLine& line : VoiceLines()) {
        for (const bool english : {true, false}) {
            const TSpeechVoice voice = english ? EnglishCroupier() : RussianCroupier();
            const std::string text = english ? line.English : line.Russian;
            const std::string name = SoundEntryName(line.Name, SoundFileName(line.Name), english);
            TAssetEntry& entry = registry.Add(name, [voice, text](const TAssetContext&) {
                TSpeechRenderer speech;
                TPcm pcm = speech.Speak(voice, text);
                NormalizePeak(pcm, -1.0);
                return EncodeOgg(pcm, kVoiceQuality);
            });
            entry.Mode = EntryMode::Raw; // Vorbis does not shrink further
            entry.Inputs = InputsWith({"assets/sounds/SpeechRenderer.cpp"});
            entry.Parameters = "espeak-ng " + version + "|" + voice.Name + "|"
                + std::to_string(voice.WordsPerMinute) + "|" + std::to_string(voice.Pitch) + "|"
                + std::to_string(voice.PitchRange) + "|" + text;
        }
    }
}

void AddEffects(TAssetRegistry& registry)
{
    for (const std::string_view effect : EffectNames()) {
        const std::string name(effect);
        TAssetEntry& entry = registry.Add(SoundEntryName(name, SoundFileName(name), true),
            [name](const TAssetContext&) { return EncodeOgg(MakeEffect(name), kEffectQuality); });
        entry.Mode = EntryMode::Raw;
        entry.Inputs = InputsWith({"assets/sounds/EffectSounds.cpp"});
    }
}

void AddMusic(TAssetRegistry& registry)
{
    for (int i = 0; i < SoundNames::kMusicLoops; ++i) {
        const std::string name = SoundNames::MusicLoop(i);
        TAssetEntry& entry = registry.Add(SoundEntryName(name, SoundFileName(name), true),
            [i](const TAssetContext&) { return EncodeOgg(MakeMusicLoop(i), kMusicQuality); });
        entry.Mode = EntryMode::Raw;
        entry.Inputs = InputsWith({"assets/sounds/MusicLoops.cpp"});
    }
}

void AddSounds(TAssetRegistry& registry, const TAssetContext&)
{
    AddSoundList(registry);
    AddVoices(registry);
    AddEffects(registry);
    AddMusic(registry);
}

} // namespace

KORVELLA_ASSET_GROUP(AddSounds);

} // namespace korvella
