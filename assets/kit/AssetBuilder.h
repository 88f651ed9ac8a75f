// Makes the whole resource archive from the registered producers, through the build cache.
#pragma once

#include "assets/kit/AssetCache.h"
#include "assets/kit/AssetRegistry.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace korvella
{

struct TAssetBuildReport {
    std::size_t Made = 0; // entries produced this run
    std::size_t FromCache = 0; // entries taken from the cache
    std::size_t ArchiveBytes = 0;
};

// Packs every entry of `registry` (sorted by name) into an archive. Progress lines go to `log`.
// Throws std::runtime_error naming the entry when a producer fails.
std::vector<std::uint8_t> BuildAssetArchive(const TAssetRegistry& registry, const TAssetContext& context,
    const TAssetCache& cache, std::ostream& log, TAssetBuildReport& report);

} // namespace korvella
