// The generator's registry: every archive entry is made by a producer registered under its name.
//
// To add content, give its name to the entry list (archive/names/, which the client reads it by),
// write a source file under assets/ that defines a group function and registers it with
// KORVELLA_ASSET_GROUP, and list the file in an assets/<topic>.cmake of your own:
//
//     static void AddCardPictures(TAssetRegistry& registry, const TAssetContext& context)
//     {
//         TAssetEntry& back = registry.Add(std::string(kCardBackPicture),
//                                          [](const TAssetContext& c) { return EncodeBmp24(...); });
//         back.Inputs = {"assets/cards/back.svg"};
//         back.Parameters = "65x91";
//     }
//     KORVELLA_ASSET_GROUP(AddCardPictures);
//
// An entry is made again only when its cache key changes: its name, mode, parameters, the bytes
// of its inputs, the C++ sources of the group's topic folder and the generator kit. Anything else that
// decides the content (a size, a seed, a text) belongs in Parameters.
#pragma once

#include "archive/ArchiveWriter.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvella
{

struct TAssetContext {
    std::filesystem::path SourceDir; // the repository root
    std::filesystem::path PreviewDir; // where producers may drop previews (PNG); may be empty

    std::filesystem::path Source(const std::string& relative) const { return SourceDir / relative; }
    // The bytes of a repository file; throws std::runtime_error naming it when it cannot be read.
    std::vector<std::uint8_t> ReadSource(const std::string& relative) const;
};

struct TAssetEntry {
    std::string Name; // archive name, backslashes between folders
    EntryMode Mode = EntryMode::Auto; // how the record stores the content
    std::vector<std::string> Inputs; // repository-relative files the content is made from
    std::string Parameters; // any other value the content depends on
    std::function<std::vector<std::uint8_t>(const TAssetContext&)> Make {};
    std::string DefinedIn {}; // filled by the registry: the group's source file
    // Set on a finished picture that supersedes a plain stand-in of the same name made by
    // another group: the stand-in is set aside, whichever group runs first.
    bool Overrides = false;
};

class TAssetRegistry
{
public:
    using Maker = std::function<std::vector<std::uint8_t>(const TAssetContext&)>;

    // Registers an entry and returns it so the caller can set its mode, inputs and parameters.
    // Throws std::runtime_error for an empty name, a missing maker, or a name already registered
    // (letter case ignored, as the reader looks names up) unless exactly one of the two overrides:
    // then the other is set aside (a reference returned for it stays valid but is never built).
    TAssetEntry& Add(std::string name, Maker make);
    TAssetEntry& Add(TAssetEntry entry);
    // A deque, so the references Add returns stay valid as more entries come.
    const std::deque<TAssetEntry>& Entries() const { return entries_; }
    void SetCurrentSource(std::string sourceFile) { currentSource_ = std::move(sourceFile); }

private:
    std::deque<TAssetEntry> entries_;
    std::deque<TAssetEntry> setAside_;
    std::string currentSource_;
};

using TAssetGroup = void (*)(TAssetRegistry&, const TAssetContext&);

struct TAssetGroupInfo {
    std::string Name;
    std::string SourceFile;
    TAssetGroup Function;
};

// Called through KORVELLA_ASSET_GROUP during static initialisation; returns true.
bool RegisterAssetGroup(const char* name, const char* sourceFile, TAssetGroup group);
// Every registered group, sorted by name so the archive comes out the same on every run.
std::vector<TAssetGroupInfo> AssetGroups();

// Runs every group into `registry`; throws std::runtime_error naming the group on failure.
void CollectAssets(TAssetRegistry& registry, const TAssetContext& context);

} // namespace korvella

#define KORVELLA_ASSET_GROUP(function)                                                                       \
    [[maybe_unused]] static const bool korvellaAssetGroup_##function                                         \
        = ::korvella::RegisterAssetGroup(#function, __FILE__, function)
