// Building and checking the options file image; no I/O here.
#include "base/OptionsFile.h"

#include "base/Scrambler.h"

#include <algorithm>

namespace korvella
{

OptionsFileBytes BuildOptionsFile(const OptionsRecord& record)
{
    OptionsFileBytes file {};
    std::copy(kOptionsFileHeader.begin(), kOptionsFileHeader.end(), file.begin());
    auto payload = EncodeOptionsRecord(record);
    ScrambleBuffer(payload.data(), payload.size());
    std::copy(payload.begin(), payload.end(), file.begin() + kOptionsHeaderSize);
    return file;
}

std::optional<OptionsRecord> ParseOptionsFile(std::span<const std::uint8_t> file)
{
    if (file.size() != kOptionsFileSize)
        return std::nullopt;
    // Unscrambled in a copy: a file that turns out not to be ours must leave nothing behind.
    OptionsBytes payload {};
    std::copy_n(file.begin() + kOptionsHeaderSize, payload.size(), payload.begin());
    ScrambleBuffer(payload.data(), payload.size());
    auto record = DecodeOptionsRecord(payload);
    if (record.Version != kOptionsVersion)
        return std::nullopt;
    return record;
}

} // namespace korvella
