// The sounds the build ships: every name the program plays loads and decodes from the client's
// archive, each voice in both languages.
#include "archive/DataStream.h"
#include "tests/toolkit/SoundTestKit.h"
#include "toolkit/Sounds.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

std::vector<std::string> PlayedNames()
{
    std::vector<std::string> names;
    for (const std::string_view name : SoundNames::kAll) {
        if (name != SoundNames::s_back)
            names.emplace_back(name);
    }
    for (int i = 0; i < SoundNames::kMusicLoops; ++i)
        names.push_back(std::string(SoundNames::s_back) + std::to_string(i));
    return names;
}

TEST(ShippedSounds, EverySoundLoadsAndDecodesInBothLanguages)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TDataStream archive;
    archive.OpenArchive(KORVELLA_RESOURCE_ARCHIVE);
    test::FakeSoundSettings settings;
    TSounds sounds(archive, settings);
    ASSERT_TRUE(sounds.Audible());
    for (const bool english : {true, false}) {
        settings.English = english;
        for (const std::string& name : PlayedNames()) {
            const TSound& sound = sounds.GetSound(name);
            EXPECT_NE(sound.Sample, 0u) << name << (english ? " (English)" : " (Russian)");
            EXPECT_GT(sound.Length().count(), 40) << name;
            EXPECT_LT(sound.Length().count(), 15000) << name;
        }
    }
    // The voices twice (once per language), everything else once.
    EXPECT_EQ(sounds.CachedKeys().size(), PlayedNames().size() + 51);
    settings.English = true;
    const TSound& englishRed = sounds.GetSound("v_red");
    settings.English = false;
    EXPECT_NE(&sounds.GetSound("v_red"), &englishRed);
}

} // namespace
} // namespace korvella
