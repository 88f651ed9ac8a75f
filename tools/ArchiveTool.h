// The commands of korvella-archive, as functions the program and the tests share.
#pragma once

#include "archive/ArchiveWriter.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace korvella
{

// One file to put in an archive.
struct TToolEntry {
    std::string Name; // archive name in Windows-1251, backslashes between folders
    std::filesystem::path Path;
    EntryMode Mode = EntryMode::Auto;
};

// Every file under `folder`, named by its relative path with backslashes, sorted by name.
std::vector<TToolEntry> EntriesFromFolder(const std::filesystem::path& folder, EntryMode mode);

// The entries a manifest lists. One "NAME=PATH" per line (UTF-8); "*" before PATH always
// compresses, "!" stores raw, neither compresses when that is smaller; PATH is relative to the
// manifest's folder; empty lines and lines starting with "#" are skipped.
std::vector<TToolEntry> EntriesFromManifest(const std::filesystem::path& manifest);

// Writes an archive of `entries` to `out`.
void BuildArchive(
    const std::vector<TToolEntry>& entries, const std::filesystem::path& out, DirectoryForm form);

// Entry names, one a line; `detailed` adds the offset, the stored and content sizes and the mode.
void ListArchive(const std::filesystem::path& file, bool detailed, std::ostream& out);

// The file name an archive entry takes under `folder`; throws ArchiveError for a name that would
// leave it (absolute, "..", empty parts).
std::filesystem::path ExtractPath(const std::filesystem::path& folder, const std::string& name);

// Writes each named entry (all of them when `names` is empty) under `folder`.
void ExtractEntries(const std::filesystem::path& file, const std::vector<std::string>& names,
    const std::filesystem::path& folder, std::ostream& log);

// Writes `exe` followed by `archive` to `out` (which may be `exe` itself), executable. Refuses an
// `archive` that does not read as one and an `exe` that already carries one.
void AppendArchive(
    const std::filesystem::path& exe, const std::filesystem::path& archive, const std::filesystem::path& out);

} // namespace korvella
