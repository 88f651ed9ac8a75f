// UTF-8 written and read one code point at a time, for the code page conversions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvella::platform
{

// What a character that cannot be shown or decoded becomes.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends `codePoint` (at most U+10FFFF) to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// The code point of the UTF-8 sequence starting at `pos`, moving `pos` past it; nothing, with
// `pos` left where it was, when the sequence is cut short, overlong, a surrogate or beyond
// U+10FFFF. Never reads past the end of `utf8`.
std::optional<char32_t> DecodeUtf8At(std::string_view utf8, std::size_t& pos);

// UTF-8 as code points; malformed sequences give U+FFFD one byte at a time, never reading past
// the end.
std::u32string DecodeUtf8(std::string_view utf8);

} // namespace korvella::platform
