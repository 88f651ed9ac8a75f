// The video poker machine's response: from a click to its flip for a hold toggle and for a draw, and one
// step of counting a taken win into the balance (target: 1 ms each), beside a plain copy of the screen
// area such a step redraws. The machine's deliberate pauses are left out: the host's wait returns at once.
#include "games/machines/vpoker/Vpoker.h"

#include "games/host/TNullGameHost.h"
#include "games/machines/vpoker/VpokerLayout.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace
{

using namespace korvella;
using namespace korvella::platform;
namespace L = VpokerLayout;

Bitmap32 Gradient(int width, int height)
{
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(
                x, y, MakeColor32(x * 255 / width, y * 255 / std::max(height, 1), (x ^ y) & 0xFF));
    return picture;
}

struct TBench {
    TBench()
        : host(screen, background)
    {
        host.Pictures["pix\\Vpoker\\btns1.jpg"] = Gradient(L::PanelW, L::PanelH);
        host.Pictures["pix\\Vpoker\\btns2.jpg"] = Gradient(L::PanelW, L::PanelH);
        host.Pictures["pix\\Vpoker\\allcards.bmp"] = Gradient(L::CardsPictureW, L::CardsPictureH);
        host.Pictures["pix\\Vpoker\\hold.jpg"] = Gradient(L::HoldW, L::HoldH);
        host.Pictures["pix\\Vpoker\\bets.jpg"] = Gradient(L::PayW, 2 * L::PayH);
        host.Pictures["pix\\Vpoker\\digs1.jpg"] = Gradient(12 * L::DigitW, L::DigitH);
        host.Pictures["pix\\Vpoker\\credbon.jpg"] = Gradient(L::CreditW, L::CreditH);
        host.Pictures["pix\\Vpoker\\windoubl.jpg"] = Gradient(L::WinLabelsW, L::WinLabelsH);
        host.Pictures["pix\\Vpoker\\statch.jpg"] = Gradient(L::PromptW, L::PromptH);
        host.Money = WholeUnits(1000000);
        host.ServerBalance = host.Money;
    }

    void Click(TVpokerButton button)
    {
        const TVpokerRect r = L::ButtonRect(button);
        const bool card = static_cast<int>(button) < kVpokerCards;
        machine.VideoPokerClick(button == TVpokerButton::Deal ? 612 : L::PanelX + r.X + r.W / 2,
            card ? 465 : L::PanelY + r.Y + r.H / 2);
    }

    Surface screen {800, 600};
    Surface background {800, 600};
    TNullGameHost host;
    TVpoker machine {host, std::make_unique<TSeededRandom>(1)};
};

void BM_HoldToggle(benchmark::State& state)
{
    TBench bench;
    bench.machine.StartVideoPoker();
    bench.Click(TVpokerButton::Deal);
    for (auto _ : state) {
        bench.Click(TVpokerButton::Card3);
        // The tick that lets the button up, as the 50 ms timer would, outside the measured click.
        state.PauseTiming();
        for (int tick = 0; tick < 3; ++tick)
            bench.machine.VideoPokerTick();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HoldToggle)->Unit(benchmark::kMicrosecond);

void BM_Draw(benchmark::State& state)
{
    TBench bench;
    bench.machine.StartVideoPoker();
    for (auto _ : state) {
        state.PauseTiming();
        if (bench.machine.WinPending())
            bench.Click(TVpokerButton::Deal); // take the last win
        bench.Click(TVpokerButton::Deal);
        state.ResumeTiming();
        bench.Click(TVpokerButton::Deal);
    }
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

// A win of 75.00 (four aces at 3.00) counted in the longest run, 50 steps; reported per step.
void BM_TakeWinStep(benchmark::State& state)
{
    TBench bench;
    bench.host.Online = true;
    bench.host.Replies = {"0:vp"};
    bench.machine.StartVideoPoker();
    for (int i = 0; i < 7; ++i)
        bench.Click(TVpokerButton::BetUp);
    std::int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.host.Replies = {"0:H(A1A2A3A421)", "0:H(31)", "0:W=75.00"};
        bench.Click(TVpokerButton::Deal);
        bench.Click(TVpokerButton::Deal);
        bench.host.ServerBalance = bench.host.Money + bench.machine.Win();
        state.ResumeTiming();
        bench.Click(TVpokerButton::Deal);
        steps += bench.machine.LastCountSteps();
    }
    state.SetItemsProcessed(steps);
    state.counters["seconds_per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TakeWinStep)->Unit(benchmark::kMillisecond);

// The baseline: one plain copy of the rows a counting step redraws (win area down to the credit panel).
void BM_CopyCountedRows(benchmark::State& state)
{
    Surface screen(800, 600);
    Surface source(800, 600);
    for (auto _ : state) {
        for (int y = L::WinAreaY; y < L::CreditY + L::CreditH; ++y)
            std::memcpy(screen.Row(y), source.Row(y), 800 * sizeof(std::uint16_t));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyCountedRows)->Unit(benchmark::kMicrosecond);

} // namespace
