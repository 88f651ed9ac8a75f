// The sound set: the sound list, the cache of loaded sounds, the audio output.
#include "toolkit/Sounds.h"

#include "archive/ArchiveError.h"

#include <algorithm>
#include <cctype>

namespace korvella
{

TSounds* Sounds = nullptr;

namespace
{

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

TSounds::TSounds(TDataStream& archive, const TSoundSettings& settings)
    : archive_(archive)
    , settings_(settings)
    , list_(archive.GetStream(kSoundListEntry).Text())
{
    output_.Open();
}

TSounds::~TSounds()
{
    output_.Close();
}

std::string TSounds::CacheKey(std::string_view name, bool english)
{
    if (IsVoiceSound(name))
        return (english ? "en_" : "ru_") + std::string(name);
    return std::string(name);
}

TSound& TSounds::GetSound(std::string_view name)
{
    const bool english = settings_.EnglishInterface();
    const std::string key = CacheKey(name, english);
    const std::string lowerKey = Lower(key);
    if (const auto found = cache_.find(lowerKey); found != cache_.end())
        return *found->second;

    // The list names every sound the program plays; an unknown name is a caller's mistake, told
    // plainly rather than as a read of the bare folder name.
    const std::string* file = list_.File(name);
    if (file == nullptr)
        throw ArchiveError("sound \"" + std::string(name) + "\" is not in " + std::string(kSoundListEntry));
    if (file->empty())
        throw ArchiveError(
            "sound \"" + std::string(name) + "\" has no file in " + std::string(kSoundListEntry));
    const TMemoryStream& stream = archive_.GetStream(SoundEntryName(name, *file, english));
    const platform::SampleId sample = output_.LoadSample(stream.Bytes());

    sounds_.push_back(std::make_unique<TSound>(output_, settings_, sample, SoundClassOf(name)));
    keys_.push_back(key);
    TSound& sound = *sounds_.back();
    cache_.emplace(lowerKey, &sound);
    return sound;
}

void TSounds::PauseAll()
{
    output_.PauseAll();
}

void TSounds::ResumeAll()
{
    output_.ResumeAll();
}

} // namespace korvella
