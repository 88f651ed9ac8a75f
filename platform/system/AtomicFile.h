// Replacing a file's contents so that a reader sees either the old file or the new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace korvella::platform
{

// Writes `bytes` to a fresh file beside `path`, flushes it to disk and renames it over
// `path`. On any failure the old file is left as it was, the fresh file is removed,
// `error` (when given) says what went wrong and false is returned.
bool WriteFileAtomically(
    const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

} // namespace korvella::platform
