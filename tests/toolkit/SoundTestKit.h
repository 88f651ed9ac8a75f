// A sound-set fixture: an archive of tone files with a sound list, and settings tests can change.
#pragma once

#include "archive/ArchiveWriter.h"
#include "archive/DataStream.h"
#include "tests/platform/audio/ToneWav.h"
#include "toolkit/SoundSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace korvella::test
{

class FakeSoundSettings final : public TSoundSettings
{
public:
    std::int32_t ClassVolume(TSoundClass soundClass) const override
    {
        return Volumes[static_cast<int>(soundClass)];
    }
    bool EnglishInterface() const override { return English; }

    std::int32_t Volumes[3] = {100, 100, 100}; // voice, effect, music
    bool English = true;
};

// The English and Russian "v_red" differ in length so a test can tell which one was loaded.
inline constexpr int kEnglishRedMs = 300;
inline constexpr int kRussianRedMs = 450;
inline constexpr int kChipMs = 120;
inline constexpr int kMusicMs = 250;

inline std::vector<std::uint8_t> Text(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Writes the fixture archive into a fresh file and opens it.
class SoundArchive
{
public:
    SoundArchive()
    {
        TArchiveWriter writer;
        writer.Add("sounds\\sound.ini",
            Text("v_red=red.wav\r\ne_chip=chip.wav\r\ns_back0=back0.wav\r\ne_bad=bad.wav\r\n"
                 "v_gone=gone.wav\r\ne_empty=\r\nnot a line\r\n"));
        writer.Add("sounds\\en\\red.wav", ToneWav(kEnglishRedMs));
        writer.Add("sounds\\ru\\red.wav", ToneWav(kRussianRedMs));
        writer.Add("sounds\\chip.wav", ToneWav(kChipMs));
        writer.Add("sounds\\back0.wav", ToneWav(kMusicMs));
        writer.Add("sounds\\bad.wav", Text("RIFF but not really a wave file at all"));
        const std::vector<std::uint8_t> bytes = writer.Finish();
        path_ = std::filesystem::temp_directory_path()
            / ("korvella-sounds-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".dat");
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Archive.OpenArchive(path_.string());
    }
    ~SoundArchive()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    SoundArchive(const SoundArchive&) = delete;
    SoundArchive& operator=(const SoundArchive&) = delete;

    TDataStream Archive;

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

} // namespace korvella::test
