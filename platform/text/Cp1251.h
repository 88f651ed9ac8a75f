// The Windows-1251 code page the client's texts, typed characters and archive names are kept in,
// against Unicode and UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvella::platform
{

// The code point of one Windows-1251 byte; 0 for the one unassigned byte, 0x98.
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a code point, or nothing when the code page lacks it.
std::optional<char> UnicodeToCp1251(char32_t codePoint);

// Windows-1251 text as UTF-8 for the libraries (the unassigned byte 0x98 becomes U+FFFD).
std::string Cp1251ToUtf8(std::string_view text);

// `utf8` in Windows-1251, or nothing when it holds malformed UTF-8 or a character the code page
// lacks (the position of the first offending byte goes to `badOffset` when given).
std::optional<std::string> Utf8ToCp1251(std::string_view utf8, std::size_t* badOffset = nullptr);

} // namespace korvella::platform
