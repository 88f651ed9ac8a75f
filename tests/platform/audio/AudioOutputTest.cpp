// Tests of the sound output under SDL's dummy driver, and its silent run without a device.
#include "platform/audio/AudioOutput.h"

#include "tests/platform/audio/ToneWav.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvella::platform
{
namespace
{

class DummyDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver must be chosen before Open. The value 1 overwrites whatever driver an earlier
        // test set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(output.Open());
    }
    AudioOutput output;
};

TEST_F(DummyDriver, LoadsWavFromMemoryWithItsLength)
{
    const SampleId sample = output.LoadSample(ToneWav(500));
    ASSERT_NE(sample, 0u);
    // A 500 ms tone at 22050 Hz holds 11025 frames, and its reported length may differ from 500 by
    // 2 ms at most.
    EXPECT_NEAR(output.Length(sample).count(), 500, 2);
}

TEST_F(DummyDriver, UndecodableBytesGiveNoSampleAndNoPlayback)
{
    // Three hundred bytes of 0x5a are not a WAV file. Zero stands for no sample, and Play on 0 or
    // on an unknown id gives channel 0.
    const std::vector<std::uint8_t> garbage(300, 0x5a);
    EXPECT_EQ(output.LoadSample(garbage), 0u);
    EXPECT_EQ(output.LoadSample({}), 0u);
    EXPECT_EQ(output.Play(0, 100, false), 0u);
    EXPECT_EQ(output.Play(12345, 100, false), 0u);
    EXPECT_FALSE(output.IsActive(0));
    EXPECT_FALSE(output.IsActive(0xffffffffu));
}

TEST_F(DummyDriver, OncePlaysAndEndsWhileLoopRunsUntilStopped)
{
    const SampleId sample = output.LoadSample(ToneWav(60));
    const ChannelId once = output.Play(sample, 50, false);
    const ChannelId loop = output.Play(sample, 50, true);
    ASSERT_NE(once, 0u);
    ASSERT_NE(loop, 0u);
    EXPECT_NE(once, loop);
    EXPECT_TRUE(output.IsActive(once));
    // Waits up to 5 seconds for the 60 ms one-shot to finish by itself. The loop must still be
    // running at that point.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (output.IsActive(once) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(output.IsActive(once));
    EXPECT_TRUE(output.IsActive(loop));
    // Stopping the sample ends every playback of that sample, the loop among them.
    output.StopSample(sample);
    EXPECT_FALSE(output.IsActive(loop));
}

TEST_F(DummyDriver, StopSampleLeavesOtherSamplesPlaying)
{
    const SampleId first = output.LoadSample(ToneWav(100));
    const SampleId second = output.LoadSample(ToneWav(100));
    const ChannelId a = output.Play(first, 100, true);
    const ChannelId b = output.Play(first, 100, true);
    const ChannelId c = output.Play(second, 100, true);
    output.StopSample(first);
    EXPECT_FALSE(output.IsActive(a));
    EXPECT_FALSE(output.IsActive(b));
    EXPECT_TRUE(output.IsActive(c));
}

TEST_F(DummyDriver, AStoppedPlaybacksIdIsNotTakenByTheNextOnItsChannel)
{
    const SampleId sample = output.LoadSample(ToneWav(100));
    const ChannelId first = output.Play(sample, 100, true);
    output.StopSample(sample);
    const ChannelId second = output.Play(sample, 100, true);
    // Playback ids are not reused: the stopped id stays inactive even if the new playback lands on
    // the same mixer channel.
    EXPECT_NE(first, second);
    EXPECT_FALSE(output.IsActive(first));
    EXPECT_TRUE(output.IsActive(second));
}

TEST_F(DummyDriver, TheTwentySixthPlaybackOfOneSampleTakesOverTheOldest)
{
    const SampleId sample = output.LoadSample(ToneWav(100));
    const SampleId other = output.LoadSample(ToneWav(100));
    const ChannelId otherLoop = output.Play(other, 100, true);
    std::vector<ChannelId> loops;
    // One playback more than the per-sample limit displaces only the oldest playback of that
    // sample. The other sample's loop is untouched.
    for (int i = 0; i < AudioOutput::kMaxPlaybacksPerSample + 1; ++i)
        loops.push_back(output.Play(sample, 100, true));
    EXPECT_FALSE(output.IsActive(loops.front()));
    for (std::size_t i = 1; i < loops.size(); ++i)
        EXPECT_TRUE(output.IsActive(loops[i])) << "playback " << i;
    EXPECT_TRUE(output.IsActive(otherLoop));
}

TEST_F(DummyDriver, PauseHoldsEveryPlaybackAndResumeLetsThemGoOn)
{
    const SampleId sample = output.LoadSample(ToneWav(100));
    const ChannelId before = output.Play(sample, 100, true);
    output.PauseAll();
    EXPECT_TRUE(output.IsPaused());
    // While paused, Play still hands out an id, but IsActive reports false for old and new
    // playbacks alike until ResumeAll.
    const ChannelId during = output.Play(sample, 100, true);
    ASSERT_NE(during, 0u);
    EXPECT_FALSE(output.IsActive(before));
    EXPECT_FALSE(output.IsActive(during));
    output.ResumeAll();
    EXPECT_FALSE(output.IsPaused());
    EXPECT_TRUE(output.IsActive(before));
    EXPECT_TRUE(output.IsActive(during));
}

TEST_F(DummyDriver, CloseStopsEverythingAndASecondOutputCanOpenAfterwards)
{
    const SampleId sample = output.LoadSample(ToneWav(100));
    const ChannelId loop = output.Play(sample, 100, true);
    AudioOutput second;
    // Only one AudioOutput holds the device at a time, so the second can open only after the first
    // is closed.
    EXPECT_FALSE(second.Open()) << "only one output holds the mixer";
    output.Close();
    // A second Close is harmless.
    output.Close();
    EXPECT_FALSE(output.IsActive(loop));
    // Once closed, Play returns 0 even for a sample loaded earlier.
    EXPECT_EQ(output.Play(sample, 100, true), 0u);
    EXPECT_TRUE(second.Open());
}

// SDL's disk driver writes the mixed output to a file, so what a player would hear can be read.
class DiskDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running side by side from writing to one
        // file. The disk driver writes the mix to whatever SDL_DISKAUDIOFILE names.
        file = ::testing::TempDir() + "korvella-mix-" + std::to_string(::getpid()) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    void TearDown() override
    {
        std::remove(file.c_str());
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // The signed 16-bit samples the device received.
    std::vector<std::int16_t> Mixed() const
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An odd trailing byte is dropped, and the bytes are read as 16-bit values in host byte
        // order.
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::string file;
};

TEST_F(DiskDriver, LoudSoundsAtOnceAreLimitedBelowFullScale)
{
    {
        // The output lives in an inner scope so it is destroyed, and the device closed, before the
        // file is read.
        AudioOutput output;
        ASSERT_TRUE(output.Open());
        // A dealt card, a chip, a voice and the music at full scale and full volume, all at once,
        // then one alone: the first would clip without headroom, the second must stay whole.
        std::vector<SampleId> loud;
        // Six full-scale tones at 44100 Hz; added without limiting, their sum would go far past
        // 32767.
        for (const double hertz : {440.0, 523.0, 659.0, 784.0, 880.0, 988.0})
            loud.push_back(output.LoadSample(ToneWav(300, 44100, 32767, hertz)));
        for (const SampleId sample : loud)
            ASSERT_NE(output.Play(sample, 100, false), 0u);
        // Half a second lets the 300 ms chord finish before the single tone plays alone.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_NE(output.Play(loud.front(), 100, false), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const std::vector<std::int16_t> samples = Mixed();
    ASSERT_GT(samples.size(), 44100u) << "the disk driver wrote the mix";
    int fullScale = 0;
    int peak = 0;
    for (const std::int16_t sample : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
        // Counts every sample that sits at full scale in either direction, -32768 included.
        fullScale += sample >= 32767 || sample <= -32767 ? 1 : 0;
    }
    EXPECT_EQ(fullScale, 0) << "samples cut flat at full scale";
    EXPECT_LT(peak, 32000);
    // A peak between 16000 and 32000 shows that loud sums are limited while a single full-scale
    // tone is not simply scaled down.
    EXPECT_GT(peak, 16000) << "the mix is not simply made quiet";
}

TEST(SilentOutput, WithoutADeviceEverythingIsQuietlyNothing)
{
    // An unknown driver name makes Open fail, and every later call either returns 0 or false or
    // does nothing.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioOutput output;
    EXPECT_FALSE(output.Open());
    EXPECT_FALSE(output.IsOpen());
    const SampleId sample = output.LoadSample(ToneWav(100));
    EXPECT_EQ(sample, 0u);
    EXPECT_EQ(output.Play(sample, 100, true), 0u);
    EXPECT_FALSE(output.IsActive(1));
    output.StopSample(sample);
    output.PauseAll();
    output.ResumeAll();
    output.Close();
    // Sets the dummy driver again so that later tests in this process can open the device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
} // namespace korvella::platform
