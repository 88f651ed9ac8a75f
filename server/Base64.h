// Base64 text (the standard alphabet, padded), as the store keeps sealed rounds.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

// The bytes as padded base64 text.
std::string EncodeBase64(std::span<const unsigned char> bytes);

// The bytes the text stands for, or nothing when it is not canonical padded base64: a length that is no
// multiple of four, a character outside the alphabet, padding other than one or two "=" at the end, or
// bits left over in the last character.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text);

} // namespace korvella
