// Speed of the sound set: a cached sound's GetSound plus Play, and the first load of a one-second
// voice (archive read and Vorbis decode), under SDL's dummy audio driver.
#include "toolkit/Sounds.h"

#include "archive/ArchiveWriter.h"
#include "assets/sounds/SoundCatalogue.h"
#include "assets/sounds/SoundEncoders.h"
#include "assets/sounds/SpeechRenderer.h"
#include "tests/toolkit/SoundTestKit.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace korvella
{
namespace
{

// How many distinct names the first-load benchmark may take, each a first load of the same file.
constexpr int kFirstLoads = 300;

// An archive like the shipped one for these cases: one English voice of exactly one second,
// stored raw as the generator stores Vorbis, listed under many names.
class VoiceArchive
{
public:
    VoiceArchive()
    {
        TSpeechRenderer speech;
        TPcm voice = speech.Speak(EnglishCroupier(), "Welcome, no more bets.");
        voice.Samples.resize(static_cast<std::size_t>(voice.Rate), 0.0f);
        Fade(voice, 0, 0.02);
        NormalizePeak(voice, -1.0);
        std::string list = "v_red=voice.ogg\r\n";
        for (int i = 0; i < kFirstLoads; ++i)
            list += "v_first" + std::to_string(i) + "=voice.ogg\r\n";
        TArchiveWriter writer;
        writer.Add("sounds\\sound.ini", test::Text(list));
        writer.Add("sounds\\en\\voice.ogg", EncodeOgg(voice, 0.2f), EntryMode::Raw);
        const std::vector<std::uint8_t> bytes = writer.Finish();
        path_ = std::filesystem::temp_directory_path()
            / ("korvella-sound-bench-" + std::to_string(::getpid()) + ".dat");
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Archive.OpenArchive(path_.string());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~VoiceArchive()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    VoiceArchive(const VoiceArchive&) = delete;
    VoiceArchive& operator=(const VoiceArchive&) = delete;

    TDataStream Archive;
    test::FakeSoundSettings Settings;

private:
    std::filesystem::path path_;
};

VoiceArchive& Shared()
{
    static VoiceArchive archive;
    return archive;
}

void BM_GetCachedSoundAndPlay(benchmark::State& state)
{
    VoiceArchive& files = Shared();
    TSounds sounds(files.Archive, files.Settings);
    if (!sounds.Audible()) {
        state.SkipWithError("no audio output");
        return;
    }
    sounds.GetSound("v_red");
    for (auto _ : state)
        benchmark::DoNotOptimize(sounds.GetSound("v_red").Play(TSound::kOnce, TSound::kClassVolume));
}
BENCHMARK(BM_GetCachedSoundAndPlay)->Unit(benchmark::kMicrosecond);

// Each iteration asks for a name not yet cached, so each is the whole first load: the archive
// read and the decode of a one-second voice.
void BM_FirstLoadOfOneSecondVoice(benchmark::State& state)
{
    VoiceArchive& files = Shared();
    TSounds sounds(files.Archive, files.Settings);
    if (!sounds.Audible()) {
        state.SkipWithError("no audio output");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        const TSound& sound = sounds.GetSound("v_first" + std::to_string(next++));
        benchmark::DoNotOptimize(sound.Sample);
    }
}
BENCHMARK(BM_FirstLoadOfOneSecondVoice)
    ->Iterations(kFirstLoads)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvella
