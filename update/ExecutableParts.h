// The client's executable in its two halves: the program image and the resource archive after it
// (the archive's last 4 bytes give its size).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace korvella
{

struct TExecutableParts {
    std::span<const std::uint8_t> Image;
    std::span<const std::uint8_t> Archive;
};

// Throws UpdateError when the file carries no archive it can be split at.
TExecutableParts SplitExecutable(std::span<const std::uint8_t> executable);

// The whole file, or UpdateError naming it (also when it is larger than `maxSize`).
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxSize);

} // namespace korvella
