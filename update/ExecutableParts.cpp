// Splitting the executable, and reading files whole with a size bound.
#include "update/ExecutableParts.h"

#include "update/PackageFormat.h"

#include <fstream>

namespace korvella
{

// Takes the archive size from the last 4 bytes, little-endian. For example, a 1000-byte file
// ending in 2C 01 00 00 gives 300, so the image is bytes 0 to 699 and the archive bytes 700 to
// 999. The size must cover the 8-byte trailer and fit in the file; an archive filling the whole
// file leaves an empty image. The returned spans point into the caller's buffer.
TExecutableParts SplitExecutable(std::span<const std::uint8_t> executable)
{
    constexpr std::size_t kTrailerSize = 8;
    if (executable.size() < kTrailerSize)
        throw UpdateError("the program carries no resource archive");
    std::uint32_t archiveSize = 0;
    for (std::size_t i = 0; i < 4; ++i)
        archiveSize |= std::uint32_t {executable[executable.size() - 4 + i]} << (8 * i);
    if (archiveSize < kTrailerSize || archiveSize > executable.size())
        throw UpdateError("the program carries no resource archive");
    const std::size_t imageSize = executable.size() - archiveSize;
    return {executable.first(imageSize), executable.subspan(imageSize)};
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxSize)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw UpdateError("cannot read " + path.string() + ": " + error.message());
    // The size is checked before allocating, so an oversized file is never loaded; a file of
    // exactly maxSize bytes passes.
    if (size > maxSize)
        throw UpdateError(path.string() + " is larger than expected");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // This also fails when the file became shorter after its size was taken.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw UpdateError("cannot read " + path.string());
    return bytes;
}

} // namespace korvella
