// Conversion between UTF-8 and the Windows-1251 code page the client's texts are kept in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

// `utf8` in Windows-1251, or nothing when it holds malformed UTF-8 or a character the code page
// lacks (the position of the first offending byte goes to `badOffset` when given).
std::optional<std::string> Utf8ToCp1251(std::string_view utf8, std::size_t* badOffset = nullptr);

// `cp1251` as UTF-8 (the one unassigned byte, 0x98, becomes U+FFFD).
std::string Cp1251ToUtf8(std::string_view cp1251);

} // namespace korvella
