// One step of the slot's reels (move them, draw 244 x 113 offscreen, read it back, composite it into the
// screen) against a memcpy of the same pixels. The step comes every 15 ms; the target is 3 ms.
#include "archive/DataStream.h"
#include "games/machines/slot/SlotLayout.h"
#include "games/machines/slot/SlotReelView.h"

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

void ReelStep(benchmark::State& state)
{
    TSlotReelView view([](std::string_view name) {
        platform::Bitmap32 picture;
        Archive().LoadPicture(picture, name);
        return picture;
    });
    TSeededRandom random(1);
    TReelMotion motion;
    view.SetupSlotScene(motion);
    platform::Surface screen(800, 604);
    for (auto _ : state) {
        if (!motion.Spinning())
            motion.Start({3, 17, 28}, random);
        motion.Step();
        view.Show(motion);
        view.ComposeInto(screen);
        benchmark::DoNotOptimize(screen.Row(kReelViewY)[kReelViewX]);
    }
}
BENCHMARK(ReelStep)->Unit(benchmark::kMillisecond);

void MemcpyOfTheSamePixels(benchmark::State& state)
{
    platform::Surface view(kReelViewWidth, kReelViewHeight);
    platform::Surface screen(800, 604);
    for (auto _ : state) {
        for (int y = 0; y < kReelViewHeight; ++y)
            std::memcpy(
                screen.Row(kReelViewY + y) + kReelViewX, view.Row(y), kReelViewWidth * sizeof(std::uint16_t));
        benchmark::DoNotOptimize(screen.Row(kReelViewY)[kReelViewX]);
    }
}
BENCHMARK(MemcpyOfTheSamePixels)->Unit(benchmark::kMillisecond);

} // namespace
