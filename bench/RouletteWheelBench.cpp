// One frame of the 3D wheel (draw 256 x 256 offscreen, read it back, composite it into the
// screen) against a memcpy of the same pixels; and the CPU a whole spin costs.
#include "games/machines/roulette/RouletteWheel.h"

#include "archive/DataStream.h"

#include <benchmark/benchmark.h>
#include <cstring>

using namespace korvella;

namespace
{

TDataStream& Archive()
{
    static TDataStream reader = [] {
        TDataStream stream;
        stream.OpenArchive(KORVELLA_RESOURCE_ARCHIVE);
        return stream;
    }();
    return reader;
}

struct Clock {
    std::uint32_t Now = 0;
};

TRouletteWheel MakeWheel(Clock& clock, bool testMode)
{
    TWheelHost host;
    host.ReadEntry = [](std::string_view name) { return Archive().GetStream(name).Copy(); };
    host.ReadPicture = [](std::string_view name) {
        platform::Bitmap32 picture;
        Archive().LoadPicture(picture, name);
        return picture;
    };
    host.Now = [&clock] { return clock.Now; };
    host.TestMode = [testMode] { return testMode; };
    return TRouletteWheel(std::move(host));
}

void WheelFrame(benchmark::State& state)
{
    Clock clock;
    TRouletteWheel wheel = MakeWheel(clock, false);
    wheel.SetupRouletteScene();
    wheel.LoadTrack();
    wheel.StartWheelSpin(17);
    platform::Surface screen(800, 604);
    for (auto _ : state) {
        clock.Now += 30; // the next frame is due: it is placed, drawn, read back and composited
        wheel.StepWheel();
        if (!wheel.Spinning()) {
            wheel.LoadTrack();
            wheel.StartWheelSpin(17);
        }
        wheel.ComposeInto(screen);
        benchmark::DoNotOptimize(screen.Row(100)[100]);
    }
}
BENCHMARK(WheelFrame)->Unit(benchmark::kMillisecond);

void MemcpyOfTheSamePixels(benchmark::State& state)
{
    platform::Surface view(256, 256);
    platform::Surface screen(800, 604);
    for (auto _ : state) {
        for (int y = 0; y < 256; ++y)
            std::memcpy(screen.Row(y), view.Row(y), 256 * sizeof(std::uint16_t));
        benchmark::DoNotOptimize(screen.Row(100)[100]);
    }
}
BENCHMARK(MemcpyOfTheSamePixels)->Unit(benchmark::kMillisecond);

// A whole spin as the player sees it, every frame drawn; "frames" is its length, at 30 ms a
// frame, so the share of the 30 ms cadence a frame takes is cpu time / (frames x 30 ms).
void WholeSpin(benchmark::State& state)
{
    Clock clock;
    TRouletteWheel wheel = MakeWheel(clock, true);
    wheel.SetupRouletteScene();
    int frames = 0;
    for (auto _ : state) {
        wheel.LoadTrack();
        wheel.StartWheelSpin(5);
        while (wheel.Spinning())
            wheel.StepWheel();
        frames = wheel.FrameCount();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(WholeSpin)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

} // namespace
