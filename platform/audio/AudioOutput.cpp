// The sound output over SDL2_mixer: one chunk per sample, our own bookkeeping of which channel
// plays which sample so a sample can be stopped and a playback id never names a later one.
#include "platform/audio/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if KORVELLA_HUSH_ALSA
#include <alsa/asoundlib.h>
#endif
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

namespace korvella::platform
{

namespace
{

// SDL_mixer is one mixer per process; this marks that an output holds it.
bool mixerTaken = false;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

constexpr int kChunkFrames = 1024;
constexpr int kOutputChannels = 2;
constexpr int kBytesPerFrame = kOutputChannels * 2; // signed 16-bit stereo
// Low byte of a ChannelId: mixer channel + 1; the rest: that channel's playback count.
constexpr int kChannelBits = 8;
static_assert(AudioOutput::kMixerChannels < (1 << kChannelBits));

// Mixing without clipping. SDL_mixer adds the channels up with saturation, so a few loud sounds
// at once (a card, a chip and a voice over the music) would be cut flat at full scale. Each
// channel therefore enters the mix at a quarter of its level, so four full-scale sounds still add
// up without saturating, and the sum is brought back up by kMakeUp through a peak limiter that
// never lets a sample past kCeiling. One sound alone is never limited.
constexpr float kHeadroom = 0.25f;
constexpr float kMakeUp = 2.0f;
constexpr float kCeiling = 0.89f * 32767.0f; // 1 dB below full scale
// The limiter lets go over about 50 ms, so it does not pump with every wave.
constexpr float kRelease = 1.0f / (0.050f * AudioOutput::kFrequency);

void ApplyHeadroom(int, void* stream, int length, void*)
{
    auto* samples = static_cast<std::int16_t*>(stream);
    for (int i = 0; i < length / 2; ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<float>(samples[i]) * kHeadroom);
}

// The gain the limiter applies, 0..1: cut at once to what the loudest sample of a frame allows,
// then released slowly towards 1.
struct Limiter {
    float Gain = 1.0f;
    int Channels = kOutputChannels; // as the device was opened (16-bit samples)

    static void Run(void* self, Uint8* stream, int length)
    {
        auto& limiter = *static_cast<Limiter*>(self);
        auto* samples = reinterpret_cast<std::int16_t*>(stream);
        const int frames = length / (2 * limiter.Channels);
        for (int f = 0; f < frames; ++f) {
            std::int16_t* frame = samples + f * limiter.Channels;
            float peak = 0;
            for (int c = 0; c < limiter.Channels; ++c)
                peak = std::max(peak, std::abs(static_cast<float>(frame[c]) * kMakeUp));
            const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
            limiter.Gain
                = allowed < limiter.Gain ? allowed : limiter.Gain + (allowed - limiter.Gain) * kRelease;
            for (int c = 0; c < limiter.Channels; ++c)
                frame[c] = static_cast<std::int16_t>(
                    std::clamp(static_cast<float>(frame[c]) * kMakeUp * limiter.Gain, -kCeiling, kCeiling));
        }
    }
};

#if KORVELLA_HUSH_ALSA
// A machine without a sound card is no error of the player's: nothing is printed about it.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) { }
#endif

} // namespace

struct AudioOutput::State {
    struct Slot {
        SampleId Sample = 0;
        std::uint32_t Generation = 0;
        std::uint64_t Started = 0; // play order, to find the playback furthest along
        int Volume = 0; // 0..100 as asked
    };

    bool Open = false;
    bool Paused = false;
    Limiter Mix;
    SampleId NextSample = 1;
    std::uint64_t PlayCount = 0;
    std::map<SampleId, ChunkPtr> Chunks;
    std::array<Slot, kMixerChannels> Slots {};

    bool Sounding(int channel) const { return Mix_Playing(channel) != 0; }
    // The mixer channel of a playback that is still sounding (paused or not), else -1.
    int ChannelOf(ChannelId channel) const;

    // The channel for a new playback of `sample`: the oldest of its own when it has the most it
    // may, else a free one, else the oldest of all.
    int PickChannel(SampleId sample)
    {
        int ownCount = 0;
        int ownOldest = -1;
        int anyOldest = -1;
        for (int i = 0; i < kMixerChannels; ++i) {
            if (!Sounding(i))
                continue;
            if (anyOldest < 0 || Slots[i].Started < Slots[anyOldest].Started)
                anyOldest = i;
            if (Slots[i].Sample == sample) {
                ++ownCount;
                if (ownOldest < 0 || Slots[i].Started < Slots[ownOldest].Started)
                    ownOldest = i;
            }
        }
        if (ownCount >= kMaxPlaybacksPerSample)
            return ownOldest;
        for (int i = 0; i < kMixerChannels; ++i) {
            if (!Sounding(i))
                return i;
        }
        return anyOldest;
    }
};

AudioOutput::AudioOutput()
    : state_(std::make_unique<State>())
{
}

AudioOutput::~AudioOutput()
{
    Close();
}

bool AudioOutput::Open()
{
    if (state_->Open)
        return true;
    if (mixerTaken)
        return false;
#if KORVELLA_HUSH_ALSA
    snd_lib_error_set_handler(IgnoreAlsaError);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // OGG support is optional at this point: without it OGG samples simply fail to load.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kChunkFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixerChannels);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    state_->Mix = Limiter {1.0f, std::max(channels, 1)};
    Mix_SetPostMix(Limiter::Run, &state_->Mix);
    mixerTaken = true;
    state_->Open = true;
    state_->Paused = false;
    return true;
}

bool AudioOutput::IsOpen() const
{
    return state_->Open;
}

void AudioOutput::Close()
{
    if (!state_->Open)
        return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    state_->Chunks.clear();
    state_->Slots = {};
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerTaken = false;
    state_->Open = false;
    state_->Paused = false;
}

SampleId AudioOutput::LoadSample(std::span<const std::uint8_t> bytes)
{
    if (!state_->Open || bytes.empty())
        return 0;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr)
        return 0;
    ChunkPtr chunk(Mix_LoadWAV_RW(source, 1));
    if (!chunk)
        return 0;
    const SampleId id = state_->NextSample++;
    state_->Chunks.emplace(id, std::move(chunk));
    return id;
}

std::chrono::milliseconds AudioOutput::Length(SampleId sample) const
{
    const auto found = state_->Chunks.find(sample);
    if (found == state_->Chunks.end())
        return std::chrono::milliseconds {0};
    const std::uint64_t frames = found->second->alen / kBytesPerFrame;
    return std::chrono::milliseconds {frames * 1000 / kFrequency};
}

ChannelId AudioOutput::Play(SampleId sample, int volume, bool loop)
{
    const auto found = state_->Chunks.find(sample);
    if (!state_->Open || found == state_->Chunks.end())
        return 0;
    const int channel = state_->PickChannel(sample);
    if (channel < 0)
        return 0;
    Mix_HaltChannel(channel);
    // SDL_mixer drops a channel's effects whenever a playback on it ends.
    Mix_UnregisterAllEffects(channel);
    Mix_RegisterEffect(channel, ApplyHeadroom, nullptr, nullptr);
    const int mixVolume = (std::clamp(volume, 0, 100) * MIX_MAX_VOLUME + 50) / 100;
    // While paused a new playback starts silent and held, so not a sample of it escapes.
    Mix_Volume(channel, state_->Paused ? 0 : mixVolume);
    if (Mix_PlayChannel(channel, found->second.get(), loop ? -1 : 0) < 0)
        return 0;
    if (state_->Paused) {
        Mix_Pause(channel);
        Mix_Volume(channel, mixVolume);
    }
    State::Slot& slot = state_->Slots[channel];
    slot.Sample = sample;
    slot.Generation = (slot.Generation + 1) & ((1u << (32 - kChannelBits)) - 1);
    slot.Started = ++state_->PlayCount;
    slot.Volume = std::clamp(volume, 0, 100);
    return (slot.Generation << kChannelBits) | static_cast<ChannelId>(channel + 1);
}

int AudioOutput::State::ChannelOf(ChannelId channel) const
{
    if (!Open || channel == 0)
        return -1;
    const int index = static_cast<int>(channel & ((1u << kChannelBits) - 1)) - 1;
    if (index < 0 || index >= kMixerChannels)
        return -1;
    if (Slots[index].Generation != (channel >> kChannelBits) || !Sounding(index))
        return -1;
    return index;
}

bool AudioOutput::IsActive(ChannelId channel) const
{
    return !state_->Paused && state_->ChannelOf(channel) >= 0;
}

int AudioOutput::Volume(ChannelId channel) const
{
    const int index = state_->ChannelOf(channel);
    return index < 0 ? -1 : state_->Slots[index].Volume;
}

void AudioOutput::StopSample(SampleId sample)
{
    if (!state_->Open || sample == 0)
        return;
    for (int i = 0; i < kMixerChannels; ++i) {
        if (state_->Slots[i].Sample == sample && state_->Sounding(i))
            Mix_HaltChannel(i);
    }
}

void AudioOutput::PauseAll()
{
    if (!state_->Open)
        return;
    Mix_Pause(-1);
    state_->Paused = true;
}

void AudioOutput::ResumeAll()
{
    if (!state_->Open)
        return;
    Mix_Resume(-1);
    state_->Paused = false;
}

bool AudioOutput::IsPaused() const
{
    return state_->Paused;
}

} // namespace korvella::platform
