// The generator's build cache: packed records kept by a hash of everything they are made from.
#pragma once

#include "archive/ArchiveWriter.h"
#include "assets/kit/AssetRegistry.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace korvella
{

class TAssetCache
{
public:
    // `directory` empty: nothing is cached. `kitFingerprint` changes whenever the shared kit or
    // the record format does, which invalidates every entry.
    TAssetCache(std::filesystem::path directory, std::string kitFingerprint);

    // The cache key of `entry`; throws std::runtime_error when one of its inputs cannot be read.
    std::string KeyOf(const TAssetEntry& entry, const TAssetContext& context) const;

    std::optional<TPackedEntry> Load(const std::string& key) const;
    // A failure to store is not an error: the next run makes the entry again.
    void Store(const std::string& key, const TPackedEntry& entry) const;
    // Removes cached records whose key is not in `keep`, so the cache holds only the current build.
    void Prune(const std::set<std::string>& keep) const;

private:
    std::filesystem::path directory_;
    std::string kitFingerprint_;
};

// The hash of the files that every entry depends on: the kit itself and the record format.
std::string KitFingerprint(const std::filesystem::path& sourceDir);

} // namespace korvella
