// TArchiveWriter: builds an archive in the layout TDataStream reads (see DataStream.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvella
{

// How an entry's content is stored.
enum class EntryMode {
    Auto, // compressed when that makes it smaller, raw otherwise
    Compressed, // compressed whenever the content can be (an empty one cannot: it stays raw)
    Raw,
};

// The directory text's form. Update packages list the bare entry names first.
enum class DirectoryForm {
    Plain,
    Package,
};

// One entry ready for the archive: its record (4-byte length + scrambled stored bytes).
struct TPackedEntry {
    std::vector<std::uint8_t> Record;
    bool Compressed = false;
};

// Compresses (per `mode`) and scrambles `content` into a record. Pure: the same content and mode
// always give the same record, so a build cache may keep records.
TPackedEntry PackEntry(std::span<const std::uint8_t> content, EntryMode mode);

class TArchiveWriter
{
public:
    // Adds an entry; throws ArchiveError for a name that is empty, holds "=" or a line break, or
    // is already present (letter case ignored).
    void Add(
        const std::string& name, std::span<const std::uint8_t> content, EntryMode mode = EntryMode::Auto);
    void AddPacked(const std::string& name, TPackedEntry entry);

    std::size_t Count() const { return entries_.size(); }

    // The whole archive; throws ArchiveError when it would not fit the 32-bit sizes.
    std::vector<std::uint8_t> Finish(DirectoryForm form = DirectoryForm::Plain) const;

private:
    struct Entry {
        std::string Name;
        TPackedEntry Packed;
    };
    std::vector<Entry> entries_;
};

// Writes `bytes` to `path` through a temporary file and a rename, so a reader never meets half a
// file; throws ArchiveError naming the path on failure.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace korvella
