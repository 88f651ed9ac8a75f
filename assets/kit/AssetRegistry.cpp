// The registry of asset producers and of the groups that register them.
#include "assets/kit/AssetRegistry.h"

#include "archive/AnsiText.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korvella
{

namespace
{

// This is a function-local static, so the registration calls from other files' static initialisers
// find the vector constructed, whatever order those files are initialised in.
std::vector<TAssetGroupInfo>& Groups()
{
    static std::vector<TAssetGroupInfo> groups;
    return groups;
}

} // namespace

std::vector<std::uint8_t> TAssetContext::ReadSource(const std::string& relative) const
{
    // The path is the repository root joined with `relative`. The whole file is read in binary
    // mode, and a file that cannot be opened throws with the full path in the message.
    const std::filesystem::path path = Source(relative);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read \"" + path.string() + "\"");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TAssetEntry& TAssetRegistry::Add(std::string name, Maker make)
{
    // Only the name and maker are set. Mode, Inputs and Parameters keep their defaults until the
    // caller sets them through the returned reference.
    TAssetEntry entry;
    entry.Name = std::move(name);
    entry.Make = std::move(make);
    return Add(std::move(entry));
}

TAssetEntry& TAssetRegistry::Add(TAssetEntry entry)
{
    if (entry.Name.empty())
        throw std::runtime_error("an asset entry needs a name (group source " + currentSource_ + ")");
    if (!entry.Make)
        throw std::runtime_error("asset entry \"" + entry.Name + "\" has no producer");
    // DefinedIn is whatever SetCurrentSource last set. Outside CollectAssets it is empty, and
    // KeyOf then hashes no source files for this entry.
    entry.DefinedIn = currentSource_;
    // This is a linear scan, and names compare without regard to letter case. For example,
    // "Pics\Back.bmp" and "pics\back.bmp" clash.
    for (TAssetEntry& existing : entries_) {
        if (!AnsiSameText(existing.Name, entry.Name))
            continue;
        // An overriding newcomer takes the plain entry's slot in place, so it keeps that entry's
        // position. The plain one moves to setAside_, which is never built.
        if (entry.Overrides && !existing.Overrides) {
            setAside_.push_back(std::move(existing));
            existing = std::move(entry);
            return existing;
        }
        // A plain newcomer that meets an override goes straight to setAside_. The caller still
        // gets a reference to set fields on, but the entry is never built.
        if (existing.Overrides && !entry.Overrides) {
            setAside_.push_back(std::move(entry));
            return setAside_.back();
        }
        // This is reached when both entries are plain or both override.
        throw std::runtime_error("asset entry \"" + entry.Name + "\" is registered twice ("
            + existing.DefinedIn + " and " + currentSource_ + ")");
    }
    // push_back on a deque leaves references to earlier elements valid.
    entries_.push_back(std::move(entry));
    return entries_.back();
}

bool RegisterAssetGroup(const char* name, const char* sourceFile, TAssetGroup group)
{
    Groups().push_back({name, sourceFile, group});
    return true;
}

std::vector<TAssetGroupInfo> AssetGroups()
{
    // The groups are copied before sorting, so the registration list itself keeps its order. The
    // sort compares names exactly, with letter case counting, unlike entry names.
    std::vector<TAssetGroupInfo> groups = Groups();
    std::sort(groups.begin(), groups.end(),
        [](const TAssetGroupInfo& a, const TAssetGroupInfo& b) { return a.Name < b.Name; });
    return groups;
}

void CollectAssets(TAssetRegistry& registry, const TAssetContext& context)
{
    for (const TAssetGroupInfo& group : AssetGroups()) {
        // The source is set before each group runs, so every Add inside that group stamps
        // DefinedIn with the group's file.
        registry.SetCurrentSource(group.SourceFile);
        try {
            group.Function(registry, context);
        } catch (const std::exception& error) {
            throw std::runtime_error("asset group " + group.Name + ": " + error.what());
        }
    }
    // The source is cleared so that later Add calls are not attributed to the last group run.
    registry.SetCurrentSource({});
}

} // namespace korvella
