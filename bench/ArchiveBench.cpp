// Archive reader speed: GetStream beside libbz2 alone, OpenArchive of 1000 entries, and large
// entries (time must grow in proportion to size).
#include "archive/ArchiveWriter.h"
#include "archive/DataStream.h"
#include "archive/HeadlessBzip2.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Text-like content: words from a small vocabulary, so it compresses about as pictures and
// sounds of the client do (three to one or so), not as trivially as zeros.
Bytes SampleContent(std::size_t size, unsigned seed)
{
    static const char* const kWords[] = {"card ", "chip ", "table ", "dealer ", "bet ", "win ", "\r\n",
        "0x3F ", "roulette ", "17 ", "black ", "red "};
    std::mt19937 random(seed);
    Bytes bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const char* word = kWords[random() % std::size(kWords)];
        for (const char* c = word; *c != 0 && bytes.size() < size; ++c)
            bytes.push_back(static_cast<std::uint8_t>(*c));
        if (random() % 4 == 0)
            bytes.push_back(static_cast<std::uint8_t>(random()));
    }
    bytes.resize(size);
    return bytes;
}

std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / ("korvella-bench-" + name);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::string ArchiveWithOneEntry(std::size_t size)
{
    korvella::TArchiveWriter writer;
    writer.Add("entry.bin", SampleContent(size, 1), korvella::EntryMode::Compressed);
    return WriteFile("one-" + std::to_string(size) + ".dat", writer.Finish());
}

constexpr std::size_t kMiB = 1u << 20;

void GetStreamOneMiB(benchmark::State& state)
{
    korvella::TDataStream reader;
    reader.OpenArchive(ArchiveWithOneEntry(kMiB));
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.GetStream("entry.bin").Data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}
BENCHMARK(GetStreamOneMiB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline: the same bzip2 data decompressed by libbz2 alone into a buffer of the known size.
void Bzip2DirectOneMiB(benchmark::State& state)
{
    const Bytes content = SampleContent(kMiB, 1);
    Bytes stream(korvella::kBzipHeadlessPrefix.begin(), korvella::kBzipHeadlessPrefix.end());
    const Bytes stored = *korvella::CompressHeadless(content);
    stream.insert(stream.end(), stored.begin(), stored.end());
    Bytes out(kMiB);
    for (auto _ : state) {
        unsigned int size = static_cast<unsigned int>(out.size());
        BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &size,
            reinterpret_cast<char*>(stream.data()), static_cast<unsigned int>(stream.size()), 0, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}
BENCHMARK(Bzip2DirectOneMiB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Both in turn within each iteration, so load on a shared machine falls on both alike; the
// counter "ratio" is GetStream's total time over libbz2's (the target is at most 1.15).
void GetStreamOverBzip2Ratio(benchmark::State& state)
{
    korvella::TDataStream reader;
    reader.OpenArchive(ArchiveWithOneEntry(kMiB));
    Bytes stream(korvella::kBzipHeadlessPrefix.begin(), korvella::kBzipHeadlessPrefix.end());
    const Bytes stored = *korvella::CompressHeadless(SampleContent(kMiB, 1));
    stream.insert(stream.end(), stored.begin(), stored.end());
    Bytes out(kMiB);
    double ours = 0;
    double direct = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(reader.GetStream("entry.bin").Data());
        const auto middle = std::chrono::steady_clock::now();
        unsigned int size = static_cast<unsigned int>(out.size());
        BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &size,
            reinterpret_cast<char*>(stream.data()), static_cast<unsigned int>(stream.size()), 0, 0);
        benchmark::DoNotOptimize(out.data());
        const auto end = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(middle - start).count();
        direct += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio"] = direct > 0 ? ours / direct : 0;
}
BENCHMARK(GetStreamOverBzip2Ratio)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

void OpenArchiveThousandEntries(benchmark::State& state)
{
    korvella::TArchiveWriter writer;
    for (int i = 0; i < 1000; ++i)
        writer.Add("pix\\game" + std::to_string(i % 7) + "\\picture" + std::to_string(i) + ".bmp",
            SampleContent(64, static_cast<unsigned>(i)), korvella::EntryMode::Raw);
    const std::string path = WriteFile("thousand.dat", writer.Finish());
    korvella::TDataStream reader;
    for (auto _ : state) {
        reader.OpenArchive(path);
        benchmark::DoNotOptimize(reader.Directory().data());
    }
}
BENCHMARK(OpenArchiveThousandEntries)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 5, 10 and 20 MiB: the time per byte must stay flat (the output grows geometrically).
void GetStreamLarge(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
    korvella::TDataStream reader;
    reader.OpenArchive(ArchiveWithOneEntry(size));
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.GetStream("entry.bin").Data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(GetStreamLarge)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
