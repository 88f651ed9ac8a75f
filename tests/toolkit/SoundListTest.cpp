// Tests of the sound list's reading, the sound names and the options record's sound settings.
#include "toolkit/SoundList.h"

#include "archive/names/SoundNames.h"
#include "toolkit/OptionsSoundSettings.h"

#include <gtest/gtest.h>
#include <set>

namespace korvella
{
namespace
{

// Each line splits at its first "=" into a name and a file. A lookup matches the name without
// regard to letter case, so "E_Chip" answers "e_chip". A later "v_RED" line does not replace the
// earlier "v_red". Lines with no "=" or an empty name add nothing.
TEST(SoundList, ReadsNameFileLinesLikeAStringListsValues)
{
    const TSoundList list("v_red=red.ogg\r\n"
                          "E_Chip=chip.ogg\n"
                          "v_RED=second.ogg\r\n" // the first line of a name counts
                          "no equals sign here\r\n"
                          "=nameless.ogg\r\n"
                          "e_B=b=c.ogg\r\n" // only the first "=" splits
                          "s_back0=\r\n"
                          "e_last=last.ogg");
    struct Case {
        const char* Name;
        const char* File; // nullptr: not listed
    };
    // A null File means the lookup must return nullptr. "s_back0" maps to an empty string rather
    // than null, so a name with an empty value is still listed. The last line has no line break
    // and still counts.
    const Case cases[] = {{"v_red", "red.ogg"}, {"e_chip", "chip.ogg"}, {"e_B", "b=c.ogg"}, {"s_back0", ""},
        {"e_last", "last.ogg"}, {"no equals sign here", nullptr}, {"", nullptr}, {"v_blue", nullptr}};
    for (const Case& c : cases) {
        const std::string* file = list.File(c.Name);
        if (c.File == nullptr) {
            EXPECT_EQ(file, nullptr) << c.Name;
        } else {
            // ASSERT ends the test here, so the dereference on the next line only runs on a
            // non-null result.
            ASSERT_NE(file, nullptr) << c.Name;
            EXPECT_EQ(*file, c.File) << c.Name;
        }
    }
    // Text with no lines gives an empty list rather than failing.
    EXPECT_EQ(TSoundList("").Size(), 0u);
}

TEST(SoundNames, SeventySixDistinctNamesInThreeClasses)
{
    // The set drops repeats, so equal sizes prove that no name appears twice in kAll.
    std::set<std::string_view> distinct(SoundNames::kAll.begin(), SoundNames::kAll.end());
    EXPECT_EQ(distinct.size(), SoundNames::kAll.size());
    int voices = 0, effects = 0, music = 0;
    for (std::string_view name : SoundNames::kAll) {
        // Each name is counted in exactly one class, so the three counts add up to kAll's size.
        // Only voices are checked for their prefix.
        switch (SoundClassOf(name)) {
        case TSoundClass::Voice:
            ++voices;
            EXPECT_TRUE(name.starts_with("v_")) << name;
            break;
        case TSoundClass::Effect:
            ++effects;
            break;
        case TSoundClass::Music:
            ++music;
            break;
        }
    }
    // 51 voices, 24 effects and 1 music make the 76 names the test title speaks of.
    EXPECT_EQ(voices, 37 + 14);
    EXPECT_EQ(effects, 24);
    EXPECT_EQ(music, 1);
    // Each constant's text equals its own identifier.
    EXPECT_EQ(SoundNames::v_Split, "v_Split");
    EXPECT_EQ(SoundNames::e_cardBack, "e_cardBack");
    EXPECT_EQ(SoundNames::v_36, "v_36");
}

TEST(OptionsSoundSettings, ReadsTheRecordAtEveryCall)
{
    // The record's fields are set directly. The settings object is built on this record and, as
    // the later checks show, does not take a snapshot of it.
    OptionsRecord record;
    record.VoiceVolume = 10;
    record.EffectsVolume = 20;
    record.MusicVolume = 30;
    // 1 reads as an English interface and 0, set below, as not.
    record.EnglishLanguage = 1;
    const TOptionsSoundSettings settings(record);
    EXPECT_EQ(settings.ClassVolume(TSoundClass::Voice), 10);
    EXPECT_EQ(settings.ClassVolume(TSoundClass::Effect), 20);
    EXPECT_EQ(settings.ClassVolume(TSoundClass::Music), 30);
    EXPECT_TRUE(settings.EnglishInterface());
    // Both changes come after the settings were built, yet the next two checks see them. This
    // shows each call reads the record afresh.
    record.EnglishLanguage = 0;
    record.MusicVolume = 75;
    EXPECT_FALSE(settings.EnglishInterface());
    EXPECT_EQ(settings.ClassVolume(TSoundClass::Music), 75);
}

} // namespace
} // namespace korvella
