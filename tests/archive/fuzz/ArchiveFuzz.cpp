// libFuzzer harness for OpenArchive and GetStream.
//
// The input is taken two ways, chosen by its first byte: as a whole file (damaged trailers,
// lengths and directory data), or as a directory text and a record area joined by a zero byte,
// laid out as a well-formed archive so the fuzzer reaches the line, offset and length checks
// that scrambled compressed directories would otherwise hide from it.
#include "archive/ArchiveError.h"
#include "archive/DataStream.h"
#include "archive/HeadlessBzip2.h"
#include "base/Scrambler.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

void AppendU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes WellFormedAround(const std::uint8_t* data, std::size_t size)
{
    std::size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    Bytes archive(data + (split < size ? split + 1 : size), data + size);
    auto directory = korvella::CompressHeadless({data, split});
    if (!directory)
        return {};
    korvella::ScrambleBuffer(directory->data(), directory->size());
    archive.insert(archive.end(), directory->begin(), directory->end());
    AppendU32(archive, static_cast<std::uint32_t>(directory->size() + 8));
    AppendU32(archive, static_cast<std::uint32_t>(archive.size() + 4));
    return archive;
}

// One file per fuzzing process, rewritten for every input and removed when the process ends.
struct ScratchFileOwner {
    std::string Path = "/tmp/korvella-archive-fuzz-" + std::to_string(getpid()) + ".dat";
    ~ScratchFileOwner() { std::remove(Path.c_str()); }
};

const std::string& ScratchFile()
{
    static const ScratchFileOwner owner;
    return owner.Path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Bytes file = (data[0] & 1) ? WellFormedAround(data + 1, size - 1) : Bytes(data + 1, data + size);
    {
        std::FILE* out = std::fopen(ScratchFile().c_str(), "wb");
        if (out == nullptr)
            return 0;
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
    korvella::TDataStream reader;
    // Small enough to keep each run quick, large enough for every real entry shape.
    reader.SetMaxEntrySize(std::size_t {4} << 20);
    try {
        reader.OpenArchive(ScratchFile());
    } catch (const korvella::ArchiveError&) {
        return 0;
    }
    int tried = 0;
    for (const std::string& name : reader.EntryNames()) {
        if (++tried > 32)
            break;
        try {
            const korvella::TMemoryStream& stream = reader.GetStream(name);
            if (stream.Position() != 0)
                __builtin_trap();
        } catch (const korvella::ArchiveError&) {
        }
    }
    return 0;
}
