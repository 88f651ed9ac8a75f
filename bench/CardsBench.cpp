// The card tables' hot paths: DrawCard with its shadow (target: 60 us median) and one
// animation frame — rows 0..559 restored from the snapshot, one turning card, presented —
// (target: 3 ms median), each beside a plain memory copy of the same area.
#include "games/cards/TCardPainter.h"
#include "games/cards/TCardTable.h"
#include "games/host/TNullGameHost.h"
#include "platform/core/FramePresenter.h"
#include "platform/core/Letterbox.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace korvella;
using namespace korvella::platform;

// Red grows with x and green with y. With a width of 896, x = 448 gives red 127. Blue is the low
// byte of x xor y, so neighbouring pixels differ and the picture is not uniform.
Bitmap32 Gradient(int width, int height)
{
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, MakeColor32(x * 255 / width, y * 255 / height, (x ^ y) & 0xFF));
    return picture;
}

// Every pixel carries the same value in all three channels.
Bitmap32 Grey(int width, int height, int level)
{
    Bitmap32 picture(width, height);
    picture.Clear(MakeColor32(level, level, level));
    return picture;
}

// The six pictures have the same sizes as allcards.jpg through f_shads.bmp in BM_AnimationFrame,
// so both benchmarks draw from comparable sources.
TCardPainter Painter()
{
    TCardPainter painter;
    painter.SetPictures(Gradient(896, 360), Grey(64, 90, 255), Grey(64, 90, 200), Gradient(320, 40),
        Grey(40, 40, 255), Grey(40, 40, 180));
    return painter;
}

// Diagonal stripes with green from 100 to 139 fill all 800 x 604 pixels, so the screen does not
// hold uniform data.
Surface Felt()
{
    Surface felt(800, 604);
    for (int y = 0; y < felt.Height(); ++y)
        for (int x = 0; x < felt.Width(); ++x)
            felt.Row(y)[x] = ToRgb565(20, 100 + (x + y) % 40, 50);
    return felt;
}

void BM_DrawCardWithShadow(benchmark::State& state)
{
    TCardPainter painter = Painter();
    Surface screen = Felt();
    TCardPose pose;
    // Arguments 0 and 30 time an upright card against a turned one.
    pose.Angle = static_cast<float>(state.range(0));
    pose.ShadowOffset = 4;
    for (auto _ : state) {
        painter.DrawCard(screen, {-10, -97}, {12, 3}, true, false, pose);
        benchmark::DoNotOptimize(screen.Bits());
        // ClobberMemory makes the compiler treat the screen's writes as observed, so the drawing
        // is not optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawCardWithShadow)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_DrawChip(benchmark::State& state)
{
    TCardPainter painter = Painter();
    Surface screen = Felt();
    for (auto _ : state) {
        painter.DrawChip(screen, {-206, 8}, 4);
        benchmark::DoNotOptimize(screen.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawChip)->Unit(benchmark::kMicrosecond);

// One frame of a flip: restore rows 0..559, draw the turning card with its shadow, present the
// 800 x 604 back surface into a window picture of the same size.
void BM_AnimationFrame(benchmark::State& state)
{
    Surface screen = Felt();
    Surface background = Felt();
    const std::map<std::string, Bitmap32, std::less<>> pictures {
        {"allcards.jpg", Gradient(896, 360)},
        {"card1alpha.bmp", Grey(64, 90, 255)},
        {"card1sh.bmp", Grey(64, 90, 200)},
        {"allChips.bmp", Gradient(320, 40)},
        {"f_alphas.bmp", Grey(40, 40, 255)},
        {"f_shads.bmp", Grey(40, 40, 180)},
        {"pix\\CardFly1.jpg", Gradient(157, 118)},
        {"pix\\BlackJack\\arrow.bmp", Gradient(30, 40)},
        {"pix\\BlackJack\\arrowa.bmp", Grey(30, 40, 255)},
    };
    FramePresenter presenter;
    std::vector<std::uint32_t> window(800u * 604u);
    const PixelTarget target {window.data(), 800, 800, 604};
    // The window picture is the same size as the back surface, so presenting copies pixels without
    // any scaling.
    const Letterbox box(800, 604, 800, 604, ScaleMode::Sharp);
    // The quiet host, presenting every flip into a window-sized buffer.
    class TPresentingHost final : public TNullGameHost
    {
    public:
        std::function<void()> Present;
        void Flip() override { Present(); }
        platform::DecodeResult ReadPicture(std::string_view entry) override
        {
            // The map's std::less<> comparator lets find take the string_view without building a
            // std::string.
            if (const auto it = Pictures.find(entry); it != Pictures.end())
                return it->second;
            // Panel pictures: a plain block each.
            return Gradient(400, 60);
        }
    };
    TPresentingHost host;
    host.Screen = &screen;
    host.BackgroundSurface = &background;
    host.Pictures = pictures;
    host.Present
        = [&] { presenter.Present(screen, screen.ClientRect(), target, box.Picture(), ScaleMode::Sharp); };
    TCardTable table(BlackjackLayout(), host);
    // A non-empty result from EnterTable stops the benchmark instead of timing a table that was
    // never set up.
    if (!table.EnterTable().empty()) {
        state.SkipWithError("the table could not be entered");
        return;
    }
    // The snapshot is taken once, and each iteration's RestoreRows returns rows 0..559 to it
    // before drawing.
    table.SnapshotRows();
    int progress = 0;
    for (auto _ : state) {
        // progress cycles through 20, 40, ..., 200 and then back to 20, because 200 % 200 + 20 =
        // 20.
        progress = progress % 200 + 20;
        table.FlipProgress = progress;
        // The shadow offset peaks at 20 when progress is 100 and falls back on both sides:
        // progress 60 gives 12, and 160 gives 8.
        table.ShadowOffset = progress > 100 ? (200 - progress) / 5 : progress / 5;
        table.RestoreRows();
        // The last argument is true during the first half of the turn only.
        table.DrawCard({-10, -97}, {12, 3}, true, progress <= 100);
        table.Flip();
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMillisecond);

// The baseline: copying rows 0..559 of a 16-bit screen.
void BM_MemcpyRows(benchmark::State& state)
{
    // 800 x 560 16-bit pixels is 896,000 bytes, the same area RestoreRows covers.
    std::vector<std::uint16_t> from(800u * 560u, 0x1234);
    std::vector<std::uint16_t> to(800u * 560u);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyRows)->Unit(benchmark::kMillisecond);

} // namespace
