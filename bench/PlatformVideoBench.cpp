// Restoring the screen from a background and drawing a warped, blended card, against memcpy.
#include "platform/video/Bitmap32.h"
#include "platform/video/ProjectiveTransformation.h"
#include "platform/video/Surface.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

using namespace korvella::platform;

namespace
{

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 604;
constexpr int kWorkSize = 90;

Surface MakeScreen()
{
    Surface s(kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            s.Row(y)[x] = static_cast<std::uint16_t>(x * 31 + y * 2047);
    return s;
}

// A 65 x 91 card with a rounded-corner alpha, linear filter, as the card tables prepare it.
Bitmap32 MakeCard()
{
    Bitmap32 card(65, 91);
    for (int y = 0; y < 91; ++y)
        for (int x = 0; x < 65; ++x) {
            const bool corner = (x < 3 || x > 60) && (y < 3 || y > 86);
            card.SetPixel(x, y, MakeColor32(230, (x * 3) & 0xFF, (y * 2) & 0xFF, corner ? 0 : 255));
        }
    card.SetStretchFilter(StretchFilter::Linear);
    return card;
}

// The card tables' perspective: table (x, y) to screen, the eye 2060 units behind row 250.
PointF ProjectToScreen(double x, double y)
{
    const double d = y + 2060;
    return {std::round(2060 * x / d) + 400, 250 - std::round(1839 - 3788340 / d)};
}

// A card lying near the player's side of the table, turned by 10 degrees, projected as the
// tables draw it: corners relative to one pixel above and left of their bounding box.
ProjectiveTransformation CardMapping()
{
    const double cx = -120;
    const double cy = -110;
    const double turn = -10 * std::numbers::pi / 180;
    const std::array<PointF, 4> table {
        PointF {cx - 27, cy + 37}, {cx + 27, cy + 37}, {cx + 27, cy - 37}, {cx - 27, cy - 37}};
    std::array<PointF, 4> screen {};
    double minX = 1e9;
    double minY = 1e9;
    for (std::size_t i = 0; i < 4; ++i) {
        const double dx = table[i].X - cx;
        const double dy = table[i].Y - cy;
        screen[i] = ProjectToScreen(
            std::cos(turn) * dx + std::sin(turn) * dy + cx, std::cos(turn) * dy - std::sin(turn) * dx + cy);
        minX = std::min(minX, screen[i].X);
        minY = std::min(minY, screen[i].Y);
    }
    ProjectiveTransformation t;
    t.SetSourceRect({0, 0, 65, 91});
    for (std::size_t i = 0; i < 4; ++i)
        t.SetCorner(static_cast<int>(i), screen[i].X - (minX - 1), screen[i].Y - (minY - 1));
    return t;
}

void BM_RestoreFullScreenFromBackground(benchmark::State& state)
{
    const Surface background = MakeScreen();
    Surface screen(kScreenWidth, kScreenHeight);
    for (auto _ : state) {
        screen.CopyRect({0, 0, 800, 600}, background);
        benchmark::DoNotOptimize(screen.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_RestoreFullScreenFromBackground);

void BM_MemcpyFullScreen(benchmark::State& state)
{
    std::vector<std::uint16_t> from(800 * 600, 0x1234);
    std::vector<std::uint16_t> to(800 * 600);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_MemcpyFullScreen);

// The measured target: warp the card into a fresh work bitmap, read the screen area back,
// blend the card onto it and write it back.
void BM_CardTransformBlendOntoScreen(benchmark::State& state)
{
    Surface screen = MakeScreen();
    const Bitmap32 card = MakeCard();
    const ProjectiveTransformation mapping = CardMapping();
    const Rect area = Bounds(300, 250, kWorkSize, kWorkSize);
    for (auto _ : state) {
        Bitmap32 warped(kWorkSize, kWorkSize);
        warped.Clear(kTransparentBlack);
        mapping.Transform(warped, card);
        warped.SetDrawMode(DrawMode::Blend);
        Bitmap32 back;
        back.ReadFrom(screen, area);
        warped.DrawTo(back, 0, 0);
        back.WriteTo(screen, area.Left, area.Top);
        benchmark::DoNotOptimize(screen.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CardTransformBlendOntoScreen)->Unit(benchmark::kMicrosecond);

// The card tables' whole card: card and mask warped, alpha from the mask, shadow warped and
// blended, then the card, all through one read-back and write-back.
void BM_CardWithMaskAndShadow(benchmark::State& state)
{
    Surface screen = MakeScreen();
    Bitmap32 card = MakeCard();
    Bitmap32 mask(65, 91);
    mask.Clear(0xFFFFFFFFu);
    mask.SetStretchFilter(StretchFilter::Linear);
    const ProjectiveTransformation mapping = CardMapping();
    const Rect area = Bounds(300, 250, kWorkSize, kWorkSize);
    for (auto _ : state) {
        Bitmap32 warpedCard(kWorkSize, kWorkSize);
        Bitmap32 warpedMask(kWorkSize, kWorkSize);
        Bitmap32 shadow(kWorkSize, kWorkSize);
        mapping.Transform(warpedCard, card);
        mapping.Transform(warpedMask, mask);
        warpedCard.AlphaFromIntensity(warpedMask);
        warpedCard.SetDrawMode(DrawMode::Blend);
        mapping.Transform(warpedMask, mask);
        shadow.AlphaFromIntensity(warpedMask);
        shadow.SetDrawMode(DrawMode::Blend);
        shadow.SetMasterAlpha(150);
        warpedMask.ReadFrom(screen, area);
        shadow.DrawTo(warpedMask, 1, 1);
        warpedCard.DrawTo(warpedMask, 0, 0);
        warpedMask.WriteTo(screen, area.Left, area.Top);
        benchmark::DoNotOptimize(screen.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CardWithMaskAndShadow)->Unit(benchmark::kMicrosecond);

void BM_MemcpyCardArea(benchmark::State& state)
{
    std::vector<std::uint32_t> from(kWorkSize * kWorkSize, 0x12345678u);
    std::vector<std::uint32_t> to(kWorkSize * kWorkSize);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyCardArea)->Unit(benchmark::kMicrosecond);

} // namespace
