// Cached records: "<key>.rec" files holding one flag byte (1 = compressed) and the record.
#include "assets/kit/AssetCache.h"

#include "archive/ArchiveError.h"
#include "assets/kit/ContentHash.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace korvella
{

namespace
{

constexpr std::string_view kRecordSuffix = ".rec";
// Bumped by hand when the cached file layout itself changes.
constexpr std::string_view kCacheLayout = "korvella-asset-cache 1";

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The C++ sources of the folder that holds `definedIn` (a path as the compiler named the group's
// file: absolute, or relative to the repository), in name order so the key is stable.
std::vector<std::filesystem::path> TopicSources(const std::string& definedIn, const TAssetContext& context)
{
    std::filesystem::path group(definedIn);
    if (!std::filesystem::exists(group))
        group = context.SourceDir / definedIn;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(group.parent_path(), error)) {
        const std::string extension = item.path().extension().string();
        if (item.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TAssetCache::TAssetCache(std::filesystem::path directory, std::string kitFingerprint)
    : directory_(std::move(directory))
    , kitFingerprint_(std::move(kitFingerprint))
{
}

std::string TAssetCache::KeyOf(const TAssetEntry& entry, const TAssetContext& context) const
{
    TContentHash hash;
    hash.Add(kCacheLayout);
    hash.Add(kitFingerprint_);
    hash.Add(entry.Name);
    hash.Add(std::to_string(static_cast<int>(entry.Mode)));
    hash.Add(entry.Parameters);
    // The group's code decides the content as much as its data files do, and a group draws with
    // helpers of its own topic folder: every source file beside the group's is part of the key.
    if (!entry.DefinedIn.empty())
        for (const std::filesystem::path& file : TopicSources(entry.DefinedIn, context)) {
            hash.Add(file.filename().string());
            const auto code = ReadWhole(file);
            hash.Add(code ? std::span<const std::uint8_t>(*code) : std::span<const std::uint8_t>());
        }
    for (const std::string& input : entry.Inputs) {
        hash.Add(input);
        const auto bytes = ReadWhole(context.Source(input));
        if (!bytes)
            throw std::runtime_error(
                "asset entry \"" + entry.Name + "\": cannot read its input \"" + input + "\"");
        hash.Add(*bytes);
    }
    return hash.Hex();
}

std::optional<TPackedEntry> TAssetCache::Load(const std::string& key) const
{
    if (directory_.empty())
        return std::nullopt;
    auto bytes = ReadWhole(directory_ / (key + std::string(kRecordSuffix)));
    // A record is at least a flag byte and a 4-byte length; anything shorter is a broken file.
    if (!bytes || bytes->size() < 5 || (*bytes)[0] > 1)
        return std::nullopt;
    TPackedEntry entry;
    entry.Compressed = (*bytes)[0] == 1;
    entry.Record.assign(bytes->begin() + 1, bytes->end());
    return entry;
}

void TAssetCache::Store(const std::string& key, const TPackedEntry& entry) const
{
    if (directory_.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(entry.Record.size() + 1);
    bytes.push_back(entry.Compressed ? 1 : 0);
    bytes.insert(bytes.end(), entry.Record.begin(), entry.Record.end());
    try {
        WriteFileAtomically((directory_ / (key + std::string(kRecordSuffix))).string(), bytes);
    } catch (const ArchiveError&) {
        // An unwritable cache only costs time on the next run.
    }
}

void TAssetCache::Prune(const std::set<std::string>& keep) const
{
    if (directory_.empty())
        return;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(directory_, error)) {
        const std::filesystem::path& path = item.path();
        if (path.extension() != kRecordSuffix)
            continue;
        if (!keep.contains(path.stem().string()))
            std::filesystem::remove(path, error);
    }
}

std::string KitFingerprint(const std::filesystem::path& sourceDir)
{
    std::vector<std::filesystem::path> files
        = {sourceDir / "base/Scrambler.h", sourceDir / "base/Scrambler.cpp",
            sourceDir / "archive/ArchiveWriter.cpp", sourceDir / "archive/HeadlessBzip2.cpp"};
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(sourceDir / "assets/kit", error))
        files.push_back(item.path());
    std::sort(files.begin(), files.end());
    TContentHash hash;
    for (const auto& file : files) {
        hash.Add(file.filename().string());
        const auto bytes = ReadWhole(file);
        hash.Add(bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>());
    }
    return hash.Hex();
}

} // namespace korvella
