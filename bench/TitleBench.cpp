// Speed of the title screen's frame: the whole tree drawn, the balance box, flipped and
// presented, beside a plain copy of the back surface; and the idle title's unchanged frame.
#include "lobby/Title.h"

#include "app/Startup.h"
#include "base/Globals.h"
#include "base/OptionsRecord.h"
#include "platform/core/Headless.h"
#include "shell/MForm.h"
#include "shell/TController.h"
#include "tests/base/FakeSecretStore.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <vector>

namespace korvella
{
namespace
{

// The client on its title after the intro has ended, headless.
class TitleRig
{
public:
    TitleRig()
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::SetHeadless(true);
        folder_ = std::filesystem::temp_directory_path() / "korvella-title-bench";
        std::filesystem::create_directories(folder_);
        Options = OptionsRecord {};
        SetOptionDefaults(Options);
        Options.FullScreen = 0;
        Balance = WholeUnits(1000);
        StartupEnvironment environment;
        environment.ProgramDir = folder_.string();
        environment.MakeSecretStore = [] { return std::make_unique<FakeSecretStore>(); };
        environment.ArchiveFile = KORVELLA_RESOURCE_ARCHIVE;
        startup_ = std::make_unique<Startup>(std::move(environment));
        form_ = std::make_unique<TMForm>();
        MForm = form_.get();
        Controller->MakeTitle = [this] {
            auto title = std::make_unique<TTitle>(*form_);
            title_ = title.get();
            return title;
        };
        form_->Start();
        // Past the chooser's arrival; the welcome's wait is not part of any frame.
        for (int i = 0; i < TTitle::kWelcomeTick - 1; ++i)
            title_->IntroTick();
        title_->IntroCounter = TTitle::kIntroEnd;
    }
    ~TitleRig()
    {
        form_.reset();
        MForm = nullptr;
        startup_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TitleRig(const TitleRig&) = delete;
    TitleRig& operator=(const TitleRig&) = delete;

    TTitle& Title() { return *title_; }
    TMForm& Form() { return *form_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<Startup> startup_;
    std::unique_ptr<TMForm> form_;
    TTitle* title_ = nullptr;
};

TitleRig& Rig()
{
    static TitleRig rig;
    return rig;
}

// The idle title: the tree is drawn, and the unchanged frame is not shown again.
void BM_TitleIdleFrame(benchmark::State& state)
{
    TTitle& title = Rig().Title();
    for (auto _ : state)
        title.IntroTick();
}
BENCHMARK(BM_TitleIdleFrame)->Unit(benchmark::kMillisecond);

// The title's frame drawn, flipped and presented: the mouse crosses two menu buttons, so every
// frame differs from the last.
void BM_TitleFrameShown(benchmark::State& state)
{
    TTitle& title = Rig().Title();
    const auto move = Rig().Form().Window.OnMouseMove;
    int i = 0;
    for (auto _ : state) {
        if (move)
            move(platform::ShiftState::None, (i++ % 2) == 0 ? 60 : 400, 38);
        title.IntroTick();
    }
}
BENCHMARK(BM_TitleFrameShown)->Unit(benchmark::kMillisecond);

// Baseline: one plain copy of the back surface.
void BM_BackSurfaceCopy(benchmark::State& state)
{
    const platform::Surface& back = Rig().Form().DXDraw1.BackSurface();
    std::vector<std::uint16_t> copy(
        static_cast<std::size_t>(back.Pitch()) * static_cast<std::size_t>(back.Height()));
    for (auto _ : state) {
        std::memcpy(copy.data(), back.Bits(), copy.size() * sizeof(std::uint16_t));
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_BackSurfaceCopy)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvella
