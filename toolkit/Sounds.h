// TSounds: the sound set, every sound of the client loaded from the archive on first use.
#pragma once

#include "archive/DataStream.h"
#include "archive/names/SoundNames.h"
#include "platform/audio/AudioOutput.h"
#include "toolkit/Sound.h"
#include "toolkit/SoundList.h"
#include "toolkit/SoundSettings.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvella
{

class TSounds
{
public:
    // Reads the sound list from `archive` (its ArchiveError reaches the caller) and opens the
    // audio output; without a device the set runs silent, saying nothing. `archive` and
    // `settings` must outlive the set.
    TSounds(TDataStream& archive, const TSoundSettings& settings);
    // Stops all output and releases the device.
    ~TSounds();
    TSounds(const TSounds&) = delete;
    TSounds& operator=(const TSounds&) = delete;

    // The sound of `name` for the current language, loaded from the archive the first time.
    // Throws ArchiveError naming the sound when the list lacks it, or the archive's own error
    // when its file is missing; nothing is cached then. A file that does not decode gives a
    // silent sound, cached like any other.
    TSound& GetSound(std::string_view name);

    // Pause and resume all output (the main window does when it loses and regains the player).
    void PauseAll();
    void ResumeAll();

    // The cache key of `name`: "en_" or "ru_" before a voice's name, other names as they are.
    static std::string CacheKey(std::string_view name, bool english);

    const TSoundList& SoundList() const { return list_; }
    // The cache keys in load order.
    const std::vector<std::string>& CachedKeys() const { return keys_; }
    bool Audible() const { return output_.IsOpen(); }
    // The output, for asking after a playback (IsActive, Volume).
    const platform::AudioOutput& Output() const { return output_; }

private:
    TDataStream& archive_;
    const TSoundSettings& settings_;
    TSoundList list_;
    platform::AudioOutput output_;
    std::vector<std::string> keys_;
    std::vector<std::unique_ptr<TSound>> sounds_;
    std::unordered_map<std::string, TSound*> cache_; // lower-cased key -> sound
};

// The sound set of the running program, alive between start-up and shut-down.
extern TSounds* Sounds;

} // namespace korvella
