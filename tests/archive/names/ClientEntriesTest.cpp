// The archive the build makes holds every entry the client asks for: every name of the entry list
// (archive/names/), each member of each family of names included, in every language it comes in.
#include "archive/DataStream.h"
#include "archive/names/FontEntries.h"
#include "archive/names/LanguageEntries.h"
#include "archive/names/LobbyEntries.h"
#include "archive/names/RouletteEntries.h"
#include "archive/names/SlotEntries.h"
#include "archive/names/SoundNames.h"
#include "archive/names/TableEntries.h"
#include "archive/names/UpdateEntries.h"
#include "archive/names/VpokerEntries.h"
#include "games/cards/TableLayout.h"
#include "games/machines/roulette/RouletteRules.h"
#include "games/machines/roulette/RouletteTrack.h"
#include "games/machines/slot/SlotLayout.h"
#include "games/machines/slot/SlotRules.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvella
{
namespace
{

// An abbreviated function template: list may be any range std::begin and std::end accept, a
// built-in array or a container, and its items are appended in order.
void AddAll(std::vector<std::string>& names, const auto& list)
{
    names.insert(names.end(), std::begin(list), std::end(list));
}

// Plain title stems give one picture each; worded stems and the kGamePictureCount game stems give
// two each, without and with Russian; every language folder is paired with every section, so F
// folders and S sections add F times S names.
void AddLobbyEntries(std::vector<std::string>& names)
{
    AddAll(names, kLobbyEntries);
    for (const std::string_view stem : kPlainTitleStems)
        names.push_back(TitlePictureEntry(stem));
    std::vector<std::string> worded(kWordedTitleStems.begin(), kWordedTitleStems.end());
    for (int n = 0; n < kGamePictureCount; ++n)
        worded.push_back(GamePictureStem(n));
    for (const bool russian : {false, true}) {
        for (const std::string& stem : worded)
            names.push_back(WordedTitlePictureEntry(stem, russian));
    }
    for (const std::string_view folder : kLanguageFolders) {
        for (const std::string_view section : kLanguageSections)
            names.push_back(LanguageSectionEntry(folder, section));
    }
}

// Every sound but s_back is required, together with each music loop, and each sound comes in two
// versions, with english true and false; with N sounds that is 2N names after the sound list.
void AddSoundEntries(std::vector<std::string>& names)
{
    names.emplace_back(kSoundListEntry);
    std::vector<std::string> sounds;
    for (const std::string_view name : SoundNames::kAll) {
        if (name != SoundNames::s_back)
            sounds.emplace_back(name);
    }
    for (int n = 0; n < SoundNames::kMusicLoops; ++n)
        sounds.push_back(SoundNames::MusicLoop(n));
    for (const std::string& sound : sounds) {
        for (const bool english : {true, false})
            names.push_back(SoundEntryName(sound, SoundFileName(sound), english));
    }
}

// Backgrounds and hand plaques are numbered from 1. For each of the three table kinds, its panel's
// hit map is required, and each of its Buttons buttons in hover and plain pictures, 2 times
// Buttons in all.
void AddTableEntries(std::vector<std::string>& names)
{
    AddAll(names, kCardTableEntries);
    for (int n = 1; n <= kBackgroundCount; ++n)
        names.push_back(BackgroundPicture(n));
    for (int n = 1; n <= kHandPlaqueCount; ++n)
        names.push_back(HandPlaquePicture(n));
    for (const TTableKind kind : {TTableKind::Blackjack, TTableKind::CaribbeanPoker, TTableKind::War}) {
        const TButtonPanelLayout& panel = LayoutOf(kind).Panel;
        names.emplace_back(panel.HitMap);
        for (int n = 1; n <= panel.Buttons; ++n) {
            for (const bool hover : {true, false})
                names.push_back(TableButtonPicture(panel.PicturePrefix, n, hover));
        }
    }
}

// Roulette needs a chip picture per chip value, each button in both hover states, and a track and
// a sound entry per track; slot handle frames count from 0 while lights and reels count from 1,
// and each reel comes plain and blurred.
void AddMachineEntries(std::vector<std::string>& names)
{
    AddAll(names, kRouletteEntries);
    AddAll(names, kRoomFaceTextures);
    for (const int value : kChipValues)
        names.push_back(RouletteChipPicture(value));
    for (int n = 1; n <= kRouletteButtonCount; ++n) {
        for (const bool hover : {true, false})
            names.push_back(TableButtonPicture(kRouletteButtonStem, n, hover));
    }
    for (int n = 1; n <= kTrackCount; ++n) {
        names.push_back(BallTrackEntry(n));
        names.push_back(BallSoundsEntry(n));
    }
    AddAll(names, kSlotEntries);
    for (int frame = 0; frame < kHandleFrames; ++frame)
        names.push_back(SlotHandlePicture(frame));
    for (int light = 1; light <= kSlotLights; ++light)
        names.push_back(SlotLightPicture(light));
    for (int reel = 1; reel <= kSlotReels; ++reel) {
        for (const bool blurred : {false, true})
            names.push_back(SlotReelPicture(reel, blurred));
    }
    AddAll(names, kVpokerEntries);
}

// Every entry name the client may ask for.
std::vector<std::string> ClientEntryNames()
{
    // Names may repeat across families; both tests only ask whether a name is present, so
    // duplicates do no harm.
    std::vector<std::string> names;
    AddAll(names, kFontEntries);
    AddAll(names, kUpdateEntries);
    AddLobbyEntries(names);
    AddSoundEntries(names);
    AddTableEntries(names);
    AddMachineEntries(names);
    return names;
}

TEST(ClientEntries, TheBuiltArchiveHoldsEveryNameOfTheList)
{
    TDataStream archive;
    archive.OpenArchive(KORVELLA_RESOURCE_ARCHIVE);
    // Missing names are gathered so one failure lists them all rather than stopping at the first.
    std::string missing;
    for (const std::string& name : ClientEntryNames()) {
        if (!archive.HasEntry(name))
            missing += "\n  " + name;
    }
    EXPECT_TRUE(missing.empty()) << "not in " << KORVELLA_RESOURCE_ARCHIVE << ":" << missing;
}

// The list and the archive agree both ways: an entry the client never asks for is dead weight in
// every download, and a sign that a name on one side was renamed without the other.
TEST(ClientEntries, TheArchiveHoldsNothingTheListLacks)
{
    TDataStream archive;
    archive.OpenArchive(KORVELLA_RESOURCE_ARCHIVE);
    std::vector<std::string> listed = ClientEntryNames();
    std::string extra;
    for (const std::string& entry : archive.EntryNames()) {
        // std::tolower folds only ASCII letters in the default C locale, so, unlike HasEntry, a
        // Cyrillic name here must match the list letter for letter in case.
        const auto same = [&entry](const std::string& name) {
            return name.size() == entry.size()
                && std::equal(name.begin(), name.end(), entry.begin(), [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a))
                           == std::tolower(static_cast<unsigned char>(b));
                   });
        };
        // A linear scan of the whole list for each archive entry, so the work is entries times
        // names comparisons.
        if (std::none_of(listed.begin(), listed.end(), same))
            extra += "\n  " + entry;
    }
    EXPECT_TRUE(extra.empty()) << "in the archive but on no list:" << extra;
}

} // namespace
} // namespace korvella
