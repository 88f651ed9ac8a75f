// Test helpers: a temporary folder and hand-made archives, including malformed ones.
#pragma once

#include "archive/HeadlessBzip2.h"
#include "base/Scrambler.h"
#include "tests/base/TempFolder.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace korvella::test
{

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

inline void AppendU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Scrambled, header-less compressed bytes of `content` (must not be empty).
inline Bytes StoredCompressed(const Bytes& content)
{
    Bytes stored = *CompressHeadless(content);
    ScrambleBuffer(stored.data(), stored.size());
    return stored;
}

inline Bytes StoredRaw(Bytes content)
{
    ScrambleBuffer(content.data(), content.size());
    return content;
}

// A record: 4-byte length, then the stored bytes.
inline Bytes Record(const Bytes& stored)
{
    Bytes record;
    AppendU32(record, static_cast<std::uint32_t>(stored.size()));
    record.insert(record.end(), stored.begin(), stored.end());
    return record;
}

// An archive from already laid-out entry bytes and a directory text written as given.
inline Bytes HandMadeArchive(const Bytes& entries, std::string_view directoryText)
{
    Bytes archive = entries;
    const Bytes directory = StoredCompressed(ToBytes(directoryText));
    archive.insert(archive.end(), directory.begin(), directory.end());
    AppendU32(archive, static_cast<std::uint32_t>(directory.size() + 8));
    AppendU32(archive, static_cast<std::uint32_t>(archive.size() + 4));
    return archive;
}

inline Bytes RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

using TempFolder = korvella::TempFolder;

} // namespace korvella::test
