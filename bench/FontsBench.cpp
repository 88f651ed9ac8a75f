// Speed of the fonts module's panels with the generated pictures, beside a copy of the same area.
#include "toolkit/Fonts.h"

#include "platform/video/ImageDecode.h"
#include "tests/toolkit/FontPictureFiles.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <string>

namespace korvella
{
namespace
{

using platform::Surface;

// A client-like setup: the generated pictures decoded from BMP, a felt background and back surface.
struct TBench {
    Surface Background {800, 600};
    Surface Back {800, 604};
    Amount Balance = 12'345'678;
    TFonts Fonts;

    TBench()
    {
        Background.Fill(platform::ToRgb565(10, 90, 30));
        Back.Fill(platform::ToRgb565(10, 90, 30));
        TFontsContext context;
        context.BackSurface = [this] { return &Back; };
        context.CurrentBackground = [this] { return &Background; };
        context.Balance = [this] { return Balance; };
        context.LoggedIn = [] { return true; };
        context.PlayerName = [] { return std::string("Marta"); };
        Fonts.SetContext(context);
        Fonts.LoadFonts([&files = testkit::FontPictureFiles().Files](std::string_view entry) {
            return platform::DecodeBmp(files.at(std::string(entry)), entry);
        });
    }
};

TBench& Bench()
{
    static TBench bench;
    return bench;
}

// 40 characters, mixed letters, digits and signs.
constexpr std::string_view kMessage = "Place your bets: minimum $5, maximum 300";
static_assert(kMessage.size() == 40);

void BM_DrawMessage40(benchmark::State& state)
{
    TBench& bench = Bench();
    for (auto _ : state)
        bench.Fonts.DrawMessage(kMessage);
    benchmark::DoNotOptimize(bench.Back.Bits());
}
BENCHMARK(BM_DrawMessage40);

void BM_DrawAccount(benchmark::State& state)
{
    TBench& bench = Bench();
    for (auto _ : state)
        bench.Fonts.DrawAccount();
    benchmark::DoNotOptimize(bench.Back.Bits());
}
BENCHMARK(BM_DrawAccount);

// Baseline: a plain row-by-row copy of the message panel's area (640 x 24 pixels).
void BM_CopyMessageArea(benchmark::State& state)
{
    TBench& bench = Bench();
    for (auto _ : state) {
        for (int y = 5; y < 29; ++y)
            std::memcpy(bench.Back.Row(y) + 5, bench.Background.Row(y) + 5, 640 * sizeof(std::uint16_t));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyMessageArea);

} // namespace
} // namespace korvella
