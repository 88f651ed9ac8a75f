// The options file's byte image: an 83-byte text header, then the scrambled record.
#pragma once

#include "base/OptionsRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvella
{

// The file name, in the program's folder.
inline constexpr std::string_view kOptionsFileName = "QVZ_opt.cfg";

// Five CR LF lines; written as they stand and never read back. The support contact is
// exactly 20 characters so that the header stays 83 bytes.
inline constexpr std::string_view kOptionsSupportContact = "help@korvella.casino";
inline constexpr std::string_view kOptionsFileHeader = "Korvella config file\r\n"
                                                       "----------------------v2.02-\r\n"
                                                       "help@korvella.casino\r\n"
                                                       "\r\n"
                                                       "Sign=\r\n";
inline constexpr std::size_t kOptionsHeaderSize = 83;
inline constexpr std::size_t kOptionsFileSize = kOptionsHeaderSize + OptionsRecord::kSize;
static_assert(kOptionsFileHeader.size() == kOptionsHeaderSize);
static_assert(kOptionsSupportContact.size() == 20);

using OptionsFileBytes = std::array<std::uint8_t, kOptionsFileSize>;

// The whole file for `record`, as it stands (the caller has already emptied the password).
OptionsFileBytes BuildOptionsFile(const OptionsRecord& record);

// The record of a file image, or nothing when the image is not exactly 1507 bytes or its
// record does not unscramble to our version tag.
std::optional<OptionsRecord> ParseOptionsFile(std::span<const std::uint8_t> file);

} // namespace korvella
