// Building archives: records, the compressed directory and the trailer.
#include "archive/ArchiveWriter.h"

#include "archive/AnsiText.h"
#include "archive/ArchiveError.h"
#include "archive/HeadlessBzip2.h"
#include "base/Scrambler.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_set>

namespace korvella
{

namespace
{

// Sizes and offsets are stored as 32-bit values, so neither an entry nor the whole archive may
// pass this.
constexpr std::uint64_t kMaxArchiveSize = std::numeric_limits<std::uint32_t>::max();
// Directory lines end in CR LF.
constexpr std::string_view kLineBreak = "\r\n";

// Least significant byte first: 0x01020304 is appended as 04 03 02 01.
void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

TPackedEntry PackEntry(std::span<const std::uint8_t> content, EntryMode mode)
{
    TPackedEntry packed;
    std::vector<std::uint8_t> stored;
    // Raw never compresses; Compressed keeps the compressed bytes whenever compression succeeds;
    // any other mode keeps them only when they are smaller than the content. If compression fails,
    // the content is stored as it is.
    if (mode != EntryMode::Raw) {
        if (auto compressed = CompressHeadless(content)) {
            if (mode == EntryMode::Compressed || compressed->size() < content.size()) {
                stored = std::move(*compressed);
                packed.Compressed = true;
            }
        }
    }
    if (!packed.Compressed)
        stored.assign(content.begin(), content.end());
    if (stored.size() > kMaxArchiveSize)
        throw ArchiveError(
            "an entry of " + std::to_string(stored.size()) + " bytes is too large for an archive");
    // Scrambling comes after compression and covers only the stored bytes, not the 4-byte length
    // written before them.
    ScrambleBuffer(stored.data(), stored.size());
    packed.Record.reserve(stored.size() + 4);
    AppendU32(packed.Record, static_cast<std::uint32_t>(stored.size()));
    packed.Record.insert(packed.Record.end(), stored.begin(), stored.end());
    return packed;
}

void TArchiveWriter::Add(const std::string& name, std::span<const std::uint8_t> content, EntryMode mode)
{
    AddPacked(name, PackEntry(content, mode));
}

void TArchiveWriter::AddPacked(const std::string& name, TPackedEntry entry)
{
    // A "=" or line break would split the directory's name=offset lines wrongly.
    if (name.empty())
        throw ArchiveError("an entry name may not be empty");
    if (name.find_first_of("=\r\n") != std::string::npos)
        throw ArchiveError("entry name \"" + name + "\" may not hold \"=\" or a line break");
    // Names are compared without regard to Windows-1251 letter case, so "Card.bmp" and "card.BMP"
    // collide.
    for (const Entry& existing : entries_) {
        if (AnsiSameText(existing.Name, name))
            throw ArchiveError("entry \"" + name + "\" is added twice (as \"" + existing.Name + "\")");
    }
    entries_.push_back({name, std::move(entry)});
}

std::vector<std::uint8_t> TArchiveWriter::Finish(DirectoryForm form) const
{
    std::vector<std::uint8_t> archive;
    std::string directory;
    // The package form lists every name on its own line before the name=offset lines.
    if (form == DirectoryForm::Package) {
        for (const Entry& entry : entries_)
            directory.append(entry.Name).append(kLineBreak);
    }
    for (const Entry& entry : entries_) {
        // Checked before appending, so no record is added past the 32-bit limit.
        if (archive.size() + entry.Packed.Record.size() > kMaxArchiveSize)
            throw ArchiveError("the archive would pass 4 GiB at entry \"" + entry.Name + "\"");
        // "=*" marks a compressed record, and the offset is where its record starts: a first
        // record of 10 bytes gives "a=0", then "b=10".
        directory.append(entry.Name).append(entry.Packed.Compressed ? "=*" : "=");
        directory.append(std::to_string(archive.size())).append(kLineBreak);
        archive.insert(archive.end(), entry.Packed.Record.begin(), entry.Packed.Record.end());
    }
    // An empty text has no compressed block, so an archive without entries carries one line break.
    if (directory.empty())
        directory.assign(kLineBreak);

    auto stored
        = CompressHeadless({reinterpret_cast<const std::uint8_t*>(directory.data()), directory.size()});
    if (!stored)
        throw ArchiveError("the directory could not be compressed");
    ScrambleBuffer(stored->data(), stored->size());
    // The directory block counts the stored directory plus the 8-byte trailer, and the total
    // counts everything: 100 bytes of records and a 40-byte directory give 48 and 148.
    const std::uint64_t dirBlockSize = stored->size() + 8;
    const std::uint64_t archiveSize = archive.size() + dirBlockSize;
    if (archiveSize > kMaxArchiveSize)
        throw ArchiveError("the archive would pass 4 GiB");
    archive.insert(archive.end(), stored->begin(), stored->end());
    AppendU32(archive, static_cast<std::uint32_t>(dirBlockSize));
    AppendU32(archive, static_cast<std::uint32_t>(archiveSize));
    return archive;
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // The bytes go to a ".part" file that is renamed over the path, so a write that fails leaves
    // any old file at the path in place.
    const std::string temporary = path + ".part";
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
            std::fopen(temporary.c_str(), "wb"), &std::fclose);
        if (!file)
            throw ArchiveError("cannot create \"" + temporary + "\": " + std::strerror(errno));
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            throw ArchiveError("cannot write \"" + temporary + "\": " + std::strerror(errno));
        if (std::fflush(file.get()) != 0)
            throw ArchiveError("cannot write \"" + temporary + "\": " + std::strerror(errno));
    }
    // The inner scope has already closed the file before the rename.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw ArchiveError("cannot replace \"" + path + "\": " + error.message());
    }
}

} // namespace korvella
