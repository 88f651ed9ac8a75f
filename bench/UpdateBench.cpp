// Rebuilding build B's executable from build A's and a package's two patches, beside the baseline
// of copying the executable (what installing a whole new build would cost at least).
//
// Two real builds are named by KORVELLA_BENCH_OLD and KORVELLA_BENCH_NEW (the README's recipe
// makes them); without them build A is the built client and build B the same with one byte of
// its program image changed. The package size is reported as a counter beside the executable's.
#include "update/ExecutableParts.h"
#include "update/PackageFormat.h"
#include "update/PatchCodec.h"
#include "update/UpdateKeys.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>

namespace
{

using namespace korvella;

struct TBuilds {
    std::vector<std::uint8_t> Old;
    std::vector<std::uint8_t> New;
    TEntries Patches;
    std::size_t PackageSize = 0;
};

const TBuilds& Builds()
{
    static const TBuilds builds = [] {
        TBuilds b;
        const char* oldFile = std::getenv("KORVELLA_BENCH_OLD");
        const char* newFile = std::getenv("KORVELLA_BENCH_NEW");
        b.Old = ReadWholeFile(oldFile ? oldFile : KORVELLA_BUILT_CLIENT, 1u << 30);
        if (newFile) {
            b.New = ReadWholeFile(newFile, 1u << 30);
        } else {
            b.New = b.Old;
            b.New[SplitExecutable(b.New).Image.size() / 2] ^= 1;
        }
        const TExecutableParts a = SplitExecutable(b.Old);
        const TExecutableParts n = SplitExecutable(b.New);
        b.Patches = {{"upe.dat", MakePatch(a.Image, n.Image)}, {"upd.dat", MakePatch(a.Archive, n.Archive)}};
        b.PackageSize = MakePackage(b.Patches, {1003, 1004}, MakeKeyPair().Secret).size();
        return b;
    }();
    return builds;
}

void WriteOut(const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out("/tmp/korvella-update-bench.out", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Baseline: the executable read and written again.
void BM_CopyExecutable(benchmark::State& state)
{
    const TBuilds& b = Builds();
    for (auto _ : state) {
        std::vector<std::uint8_t> copy = b.New;
        WriteOut(copy);
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["executable_bytes"] = static_cast<double>(b.New.size());
}

// The rebuild: both halves patched, joined and written.
void BM_ApplyPatches(benchmark::State& state)
{
    const TBuilds& b = Builds();
    const TExecutableParts a = SplitExecutable(b.Old);
    for (auto _ : state) {
        std::vector<std::uint8_t> rebuilt = ApplyPatch(a.Image, b.Patches.at("upe.dat"));
        const std::vector<std::uint8_t> archive = ApplyPatch(a.Archive, b.Patches.at("upd.dat"));
        rebuilt.insert(rebuilt.end(), archive.begin(), archive.end());
        WriteOut(rebuilt);
        if (rebuilt != b.New)
            state.SkipWithError("the patches did not rebuild build B");
    }
    state.counters["package_bytes"] = static_cast<double>(b.PackageSize);
    state.counters["executable_bytes"] = static_cast<double>(b.New.size());
}

} // namespace

BENCHMARK(BM_CopyExecutable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyPatches)->Unit(benchmark::kMillisecond);
