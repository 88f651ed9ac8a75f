// The Windows-1251 code page the client's texts and typed characters use, against Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvella::platform
{

// The Windows-1251 byte of a code point, or nothing when the code page lacks it.
std::optional<char> UnicodeToCp1251(char32_t codePoint);

// Windows-1251 text as UTF-8 for the libraries (the unassigned byte 0x98 becomes U+FFFD).
std::string Cp1251ToUtf8(std::string_view text);

// UTF-8 as code points; malformed sequences give U+FFFD one byte at a time, never reading past
// the end.
std::u32string DecodeUtf8(std::string_view utf8);

} // namespace korvella::platform
