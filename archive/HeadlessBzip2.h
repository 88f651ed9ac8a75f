// bzip2 streams stored without their first 10 bytes, the way the archive keeps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

// Every stream of block size 9 that holds at least one block starts with these 10 bytes: the
// stream header "BZh9" and the first block's signature. The archive leaves them out.
inline constexpr std::string_view kBzipHeadlessPrefix = "BZh91AY&SY";

// Compresses `content` with block size 9 and returns the stream without its first 10 bytes, or
// nothing when the stream does not start with the fixed prefix (an empty input has no block).
std::optional<std::vector<std::uint8_t>> CompressHeadless(std::span<const std::uint8_t> content);

// Puts the fixed prefix back in front of `stored` and decompresses it. The output grows
// geometrically (never in fixed steps, which would make large entries quadratic) and may not pass
// `maxSize` bytes. Throws ArchiveError naming `what` on corrupt, truncated or oversized data.
std::vector<std::uint8_t> DecompressHeadless(
    std::span<const std::uint8_t> stored, std::size_t maxSize, const std::string& what);

} // namespace korvella
