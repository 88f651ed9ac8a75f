// The generator's main loop: key, cache look-up, make, pack, assemble.
#include "assets/kit/AssetBuilder.h"

#include "archive/AnsiText.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>

namespace korvella
{

// The entries are kept as pointers into the registry's deque. The registry is const here, so the
// pointers stay valid for the whole build.
std::vector<std::uint8_t> BuildAssetArchive(const TAssetRegistry& registry, const TAssetContext& context,
    const TAssetCache& cache, std::ostream& log, TAssetBuildReport& report)
{
    std::vector<const TAssetEntry*> entries;
    for (const TAssetEntry& entry : registry.Entries())
        entries.push_back(&entry);
    // Entries are sorted on the lower-cased name, so they go into the archive in the same order on
    // every run, whatever order the groups registered them in. This matches the case-blind
    // duplicate check in TAssetRegistry::Add.
    std::sort(entries.begin(), entries.end(),
        [](const TAssetEntry* a, const TAssetEntry* b) { return AnsiLower(a->Name) < AnsiLower(b->Name); });

    TArchiveWriter writer;
    // Every key of this build is collected so that Prune afterwards removes only records that no
    // current entry used. If KeyOf throws, the loop stops before any pruning.
    std::set<std::string> keys;
    for (const TAssetEntry* entry : entries) {
        const std::string key = cache.KeyOf(*entry, context);
        keys.insert(key);
        // On a hit, the producer is never called. A record that fails Load's size or flag checks
        // comes back empty and is made again like any other miss.
        std::optional<TPackedEntry> packed = cache.Load(key);
        if (packed) {
            ++report.FromCache;
        } else {
            const auto started = std::chrono::steady_clock::now();
            std::vector<std::uint8_t> content;
            try {
                content = entry->Make(context);
            } catch (const std::exception& error) {
                // Every std::exception is rethrown as std::runtime_error with the entry's name in
                // front, so a failure points at its producer.
                throw std::runtime_error("asset entry \"" + entry->Name + "\": " + error.what());
            }
            packed = PackEntry(content, entry->Mode);
            // Store swallows write failures, so an unwritable cache only means this entry is made
            // again on the next run.
            cache.Store(key, *packed);
            ++report.Made;
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            log << "made " << entry->Name << " (" << content.size() << " bytes, " << took.count() << " ms)\n";
        }
        writer.AddPacked(entry->Name, std::move(*packed));
    }
    std::vector<std::uint8_t> archive = writer.Finish();
    // Pruning happens only after Finish returns. If any step before it throws, the old cache
    // records are left in place.
    cache.Prune(keys);
    report.ArchiveBytes = archive.size();
    return archive;
}

} // namespace korvella
