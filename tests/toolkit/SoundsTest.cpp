// Tests of the sound set under SDL's dummy audio driver: cache keys per language, class volumes,
// the three play modes, unknown names and a silent run without a device.
#include "toolkit/Sounds.h"

#include "archive/ArchiveError.h"
#include "platform/core/MessageLoop.h"
#include "tests/toolkit/SoundTestKit.h"

#include <SDL.h>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace korvella
{
namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Chooses the dummy driver before the sound set below opens its output.
struct DummyDriver {
    // Overwrite flag 1 replaces any SDL_AUDIODRIVER already in the process environment.
    DummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

class SoundSet : public ::testing::Test
{
protected:
    // Members are built in declaration order. The driver variable is set, the archive written and
    // the settings made before TSounds opens its output and reads the list. Moving the driver
    // member below `sounds` would let TSounds open a real device.
    DummyDriver driver;
    test::SoundArchive files;
    test::FakeSoundSettings settings;
    TSounds sounds {files.Archive, settings};
};

// Only voice names depend on the interface language. They are cached under a language-prefixed
// key, so switching language loads a second copy, while effects are shared.
TEST_F(SoundSet, AVoiceIsLoadedOncePerLanguageAndTheOtherNamesOnceForBoth)
{
    ASSERT_TRUE(sounds.Audible());
    TSound& englishRed = sounds.GetSound(SoundNames::v_red);
    TSound& chip = sounds.GetSound(SoundNames::e_chip);
    // The 300 ms and 450 ms tones differ by far more than the 2 ms tolerance, so the length shows
    // which folder's file was loaded.
    EXPECT_NEAR(englishRed.Length().count(), test::kEnglishRedMs, 2);

    settings.English = false;
    TSound& russianRed = sounds.GetSound("v_red");
    EXPECT_NE(&russianRed, &englishRed);
    EXPECT_NEAR(russianRed.Length().count(), test::kRussianRedMs, 2);
    EXPECT_EQ(&sounds.GetSound("e_chip"), &chip);

    settings.English = true;
    EXPECT_EQ(&sounds.GetSound("v_red"), &englishRed);
    // Keys come back in order of first load. The third "v_red" lookup hits the English entry and
    // adds no key.
    EXPECT_EQ(sounds.CachedKeys(), (std::vector<std::string> {"en_v_red", "e_chip", "ru_v_red"}));
}

TEST_F(SoundSet, KeysAndEntriesFollowTheNamesFirstLetter)
{
    struct Case {
        std::string_view Name;
        bool English;
        const char* Key;
        const char* Entry;
    };
    // Only a "v_" name gets the "en_" or "ru_" key prefix and the language subfolder. Other names
    // keep their key and sit directly under "sounds\".
    const Case cases[] = {
        {"v_red", true, "en_v_red", "sounds\\en\\red.wav"},
        {"v_red", false, "ru_v_red", "sounds\\ru\\red.wav"}, {"e_chip", false, "e_chip", "sounds\\red.wav"},
        {"s_back0", true, "s_back0", "sounds\\red.wav"},
        {"x_other", true, "x_other", "sounds\\red.wav"}, // any other letter is not a voice folder
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TSounds::CacheKey(c.Name, c.English), c.Key) << c.Name;
        EXPECT_EQ(SoundEntryName(c.Name, "red.wav", c.English), c.Entry) << c.Name;
    }
    EXPECT_EQ(SoundClassOf("v_red"), TSoundClass::Voice);
    EXPECT_EQ(SoundClassOf("e_B"), TSoundClass::Effect);
    EXPECT_EQ(SoundClassOf("s_back3"), TSoundClass::Music);
    // "x_other" counts as a voice although it gets no language folder. Only "e" and "s" pick the
    // other two classes.
    EXPECT_EQ(SoundClassOf("x_other"), TSoundClass::Voice);
}

TEST_F(SoundSet, PlayTakesTheClassVolumeUnlessGivenOne)
{
    // The indexes follow FakeSoundSettings' order: voice, effect, music.
    settings.Volumes[0] = 30;
    settings.Volumes[1] = 60;
    settings.Volumes[2] = 0;
    const TSound& voice = sounds.GetSound("v_red");
    const TSound& effect = sounds.GetSound("e_chip");
    const TSound& music = sounds.GetSound("s_back0");
    EXPECT_EQ(voice.SoundClass, TSoundClass::Voice);
    EXPECT_EQ(effect.SoundClass, TSoundClass::Effect);
    EXPECT_EQ(music.SoundClass, TSoundClass::Music);

    struct Case {
        const TSound& Sound;
        int Volume;
        int Expected;
    };
    // kClassVolume takes the settings' volume for the sound's class. An explicit volume is kept
    // when in 0..100 and clamped otherwise, so 250 plays at 100 and -7 at 0.
    const Case cases[] = {{voice, TSound::kClassVolume, 30}, {effect, TSound::kClassVolume, 60},
        {music, TSound::kClassVolume, 0}, {voice, 45, 45}, {music, 100, 100}, {effect, 250, 100},
        {effect, -7, 0}};
    for (const Case& c : cases) {
        // A loop, so the playback is still there to be asked about.
        const platform::ChannelId channel = c.Sound.Play(TSound::kLoop, c.Volume);
        // Channel 0 means nothing was played, as the silent-sound tests below expect.
        ASSERT_NE(channel, 0u);
        EXPECT_EQ(sounds.Output().Volume(channel), c.Expected) << "asked " << c.Volume;
        c.Sound.Stop();
    }
}

// The class volume is read at each Play and fixed on that channel. The first channel keeps 20
// after the setting moves to 80.
TEST_F(SoundSet, ASettingChangedBetweenPlaysCountsForTheNextOne)
{
    const TSound& effect = sounds.GetSound("e_chip");
    settings.Volumes[1] = 20;
    const platform::ChannelId first = effect.Play(TSound::kLoop);
    settings.Volumes[1] = 80;
    const platform::ChannelId second = effect.Play(TSound::kLoop);
    EXPECT_EQ(sounds.Output().Volume(first), 20);
    EXPECT_EQ(sounds.Output().Volume(second), 80);
}

// Volume 0 still starts a channel, and two plays of one sound give two channels. The single Stop
// ends both.
TEST_F(SoundSet, LoopRunsUntilStopEvenAtVolumeZeroAndASecondLoopRunsBesideIt)
{
    settings.Volumes[2] = 0;
    const TSound& music = sounds.GetSound(std::string(SoundNames::s_back) + "0");
    const platform::ChannelId first = music.Play(TSound::kLoop);
    const platform::ChannelId second = music.Play(TSound::kLoop);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, first);
    // Sleeping twice the 250 ms tone length means a non-looping play would have ended by the
    // checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(test::kMusicMs * 2));
    EXPECT_TRUE(sounds.Output().IsActive(first));
    EXPECT_TRUE(sounds.Output().IsActive(second));
    music.Stop();
    EXPECT_FALSE(sounds.Output().IsActive(first));
    EXPECT_FALSE(sounds.Output().IsActive(second));
}

// kOnce returns within 50 ms while its channel still plays. kOnceAndWait returns only once the
// channel has ended: at least the 120 ms tone less 20 ms of slack, and under 3 s.
TEST_F(SoundSet, OnceReturnsAtOnceAndWaitReturnsWhenTheSoundHasEnded)
{
    const TSound& chip = sounds.GetSound("e_chip");
    const auto start = Clock::now();
    const platform::ChannelId once = chip.Play(TSound::kOnce);
    EXPECT_LT(Clock::now() - start, 50ms);
    EXPECT_TRUE(sounds.Output().IsActive(once));

    const auto waitStart = Clock::now();
    const platform::ChannelId waited = chip.Play(TSound::kOnceAndWait);
    const auto waitedFor = Clock::now() - waitStart;
    ASSERT_NE(waited, 0u);
    EXPECT_FALSE(sounds.Output().IsActive(waited));
    EXPECT_GE(waitedFor, std::chrono::milliseconds(test::kChipMs - 20));
    EXPECT_LT(waitedFor, 3s);
}

TEST_F(SoundSet, WaitReturnsAtOnceWhileTheOutputIsPaused)
{
    // With the output paused, a waiting play returns within 100 ms instead of blocking. Its
    // channel survives the pause and is still active after ResumeAll.
    sounds.PauseAll();
    const auto start = Clock::now();
    const platform::ChannelId channel = sounds.GetSound("v_red").Play(TSound::kOnceAndWait);
    EXPECT_NE(channel, 0u);
    EXPECT_LT(Clock::now() - start, 100ms);
    sounds.ResumeAll();
    EXPECT_TRUE(sounds.Output().IsActive(channel));
}

TEST_F(SoundSet, AWaitGivesWayWhenThePlayerClosesTheWindow)
{
    // The announcement keeps a close request waiting in the queue; the wait sees it and ends.
    auto& loop = platform::MessageLoop::Instance();
    // SDL_PushEvent needs the event queue, so the loop is run once before pushing.
    loop.ProcessMessages(); // the event queue exists from here on
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    const auto start = Clock::now();
    const platform::ChannelId channel = sounds.GetSound("v_red").Play(TSound::kOnceAndWait);
    EXPECT_NE(channel, 0u);
    // Ending before half of the 300 ms tone, that is 150 ms, shows the wait stopped early because
    // of the close request.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(test::kEnglishRedMs / 2));
    EXPECT_TRUE(loop.QuitRequested()) << "the request stays for the loop to dispatch";
    // The SDL_QUIT event is cleared so it cannot reach later tests that share the process's event
    // queue.
    SDL_FlushEvent(SDL_QUIT);
}

TEST_F(SoundSet, ANameMissingFromTheListIsAClearErrorAndNothingIsCached)
{
    struct Case {
        std::string_view Name;
        const char* Mentions;
    };
    // The three failures are a name not in the list, a listed name with an empty file, and a file
    // missing from the archive. The last path shows the English folder because the fake settings
    // start English.
    const Case cases[] = {
        {"e_nowhere", "sound \"e_nowhere\" is not in sounds\\sound.ini"},
        {"e_empty", "sound \"e_empty\" has no file in sounds\\sound.ini"},
        {"v_gone", "sounds\\en\\gone.wav"}, // listed, but the file is not in the archive
    };
    for (const Case& c : cases) {
        try {
            sounds.GetSound(c.Name);
            ADD_FAILURE() << c.Name << " did not throw";
        } catch (const ArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Mentions), std::string::npos) << error.what();
        }
    }
    // No failed lookup leaves a cache entry behind.
    EXPECT_TRUE(sounds.CachedKeys().empty());
}

TEST_F(SoundSet, AFileThatDoesNotDecodeIsASilentSoundCachedLikeAnyOther)
{
    // A file that does not decode gives Sample 0 instead of an error. Its plays return channel 0
    // at once, even with kOnceAndWait.
    TSound& bad = sounds.GetSound("e_bad");
    EXPECT_EQ(bad.Sample, 0u);
    EXPECT_EQ(bad.Play(TSound::kOnceAndWait), 0u);
    bad.Stop();
    EXPECT_EQ(&sounds.GetSound("E_BAD"), &bad) << "cache keys ignore letter case";
    EXPECT_EQ(sounds.CachedKeys().size(), 1u);
}

TEST(SilentSoundSet, WithoutADeviceEverySoundLoadsAndPlaysNothing)
{
    // The unknown driver name makes opening the output fail, which leaves the whole set silent.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::SoundArchive files;
    test::FakeSoundSettings settings;
    {
        TSounds sounds(files.Archive, settings);
        EXPECT_FALSE(sounds.Audible());
        TSound& red = sounds.GetSound("v_red");
        EXPECT_EQ(red.Sample, 0u);
        const auto start = Clock::now();
        // Both plays return 0 within 100 ms, so a waiting play does not wait for a sound that
        // never started.
        EXPECT_EQ(red.Play(TSound::kOnceAndWait), 0u);
        EXPECT_EQ(red.Play(TSound::kLoop), 0u);
        EXPECT_LT(Clock::now() - start, 100ms);
        red.Stop();
        sounds.PauseAll();
        sounds.ResumeAll();
        // List lookups still throw, so a silent run reports a missing name like an audible one.
        EXPECT_THROW(sounds.GetSound("e_nowhere"), ArchiveError);
    }
    // The environment is process-wide, so the dummy driver is restored for the tests that follow.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SoundSetStart, AnArchiveWithoutTheSoundListIsAnError)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::SoundArchive files;
    TDataStream empty;
    test::FakeSoundSettings settings;
    // An empty TDataStream has no sound list to read, so building the set throws.
    EXPECT_THROW(TSounds(empty, settings), ArchiveError);
}

} // namespace
} // namespace korvella
