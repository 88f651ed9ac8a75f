// Whole-file patches: the new file compressed with zstd against the old one as its reference
// ("patch-from"), so a small change makes a small patch. The frame carries the new file's size and
// a checksum, so applying a patch to the wrong old file fails instead of giving a broken file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace korvella
{

// Largest old or new file a patch handles; zstd's window must reach across the whole reference.
inline constexpr std::size_t kMaxPatchedFileSize = std::size_t {1} << 30;

std::vector<std::uint8_t> MakePatch(
    std::span<const std::uint8_t> oldFile, std::span<const std::uint8_t> newFile);

// Throws UpdateError when the patch is damaged, does not fit `oldFile`, or the result is too large.
std::vector<std::uint8_t> ApplyPatch(
    std::span<const std::uint8_t> oldFile, std::span<const std::uint8_t> patch);

} // namespace korvella
