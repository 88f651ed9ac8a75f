// Presenting a frame: the 800x604 RGB565 back surface through the gamma ramp into a 32-bit
// window picture, at the window's own size and scaled, each beside a memcpy of the same bytes.
#include "platform/core/DrawingComponent.h"
#include "platform/core/FramePresenter.h"
#include "platform/core/GameWindow.h"
#include "platform/core/Headless.h"
#include "platform/core/Letterbox.h"
#include "platform/video/Rgb565.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace
{

using namespace korvella::platform;

// Fills the frame with a gradient rather than one colour: red follows x (0 at the left,
// 799*255/800 = 254 at the right), green follows y, and blue is the low byte of x^y.
Surface TestFrame()
{
    Surface frame(800, 604);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x)
            frame.Row(y)[x] = ToRgb565(x * 255 / 800, y * 255 / 604, (x ^ y) & 0xFF);
    }
    return frame;
}

// Halves every entry of the red, green and blue tables, so 65535 becomes 32767, giving the
// presenter a ramp that changes the pixels.
GammaRamp HalfFade()
{
    GammaRamp ramp = GammaRamp::Identity();
    for (auto* table : {&ramp.Red, &ramp.Green, &ramp.Blue})
        for (auto& entry : *table)
            entry = static_cast<std::uint16_t>(entry / 2);
    return ramp;
}

// Arguments: window width, height, scale mode (0 smooth, 1 sharp).
void BM_PresentFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // Any third argument other than 0 selects Sharp.
    const auto mode = state.range(2) == 0 ? ScaleMode::Smooth : ScaleMode::Sharp;
    const Surface frame = TestFrame();
    FramePresenter presenter;
    presenter.SetGammaRamp(HalfFade());
    // The size is multiplied in size_t so large windows cannot overflow int; 1920x1080 gives
    // 2,073,600 pixels.
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    const PixelTarget target {pixels.data(), width, width, height};
    const Letterbox box(800, 604, width, height, mode);
    for (auto _ : state) {
        presenter.Present(frame, frame.ClientRect(), target, box.Picture(), mode);
        // Both calls keep the compiler from dropping the writes into pixels, since nothing reads
        // them afterwards.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Counts the 32-bit window pixels written, not the 16-bit frame read: 1600x1208x4 = 7,729,600
    // bytes an iteration, the same figure the matching memcpy row reports.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels.size() * 4));
}

// The baseline: copying as many bytes as the presentation writes.
void BM_MemcpyFrame(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(state.range(0)) * std::size_t(state.range(1)) * 4;
    std::vector<std::uint8_t> from(bytes, 0x5A);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// The whole path of a Flip through SDL's offscreen window surface.
void BM_FlipThroughWindow(benchmark::State& state)
{
    SetHeadless(true);
    WindowOptions options;
    options.ClientWidth = static_cast<int>(state.range(0));
    options.ClientHeight = static_cast<int>(state.range(1));
    GameWindow window(options);
    DrawingComponent drawing(window);
    drawing.Initialize();
    window.Show();
    // The test frame and ramp are set after Initialize, so the flipped frame matches the one in
    // BM_PresentFrame.
    drawing.BackSurface() = TestFrame();
    drawing.SetGammaRamp(HalfFade());
    for (auto _ : state)
        drawing.Flip();
    // Counted at the window's size times 4 bytes, like the other two benchmarks, so their rates
    // compare directly.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0) * state.range(1) * 4);
}

constexpr int kSmooth = 0;
constexpr int kSharp = 1;

// Sharp rows run at one and two times the frame's size, and smooth rows at 1280x720 and 1920x1080,
// which are not whole multiples of 800x604.
BENCHMARK(BM_PresentFrame)
    ->Args({800, 604, kSharp})
    ->Args({1600, 1208, kSharp})
    ->Args({1280, 720, kSmooth})
    ->Args({1920, 1080, kSmooth})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Uses the same four sizes, so each memcpy row lines up with one presentation row.
BENCHMARK(BM_MemcpyFrame)
    ->Args({800, 604})
    ->Args({1600, 1208})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FlipThroughWindow)
    ->Args({800, 604})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
