// Which glyph or strip cell each character of a text draws with (Windows-1251 bytes).
#pragma once

#include <optional>
#include <string_view>

namespace korvella
{

// Number of glyphs in the proportional font picture.
inline constexpr int kGlyphCount = 153;

// The proportional font's characters in picture order (glyph 1 first), as Windows-1251 bytes.
std::string_view FontCharacterSet();

// 0-based glyph index of a Windows-1251 character, or nothing when the font has no glyph for it.
// The two Cyrillic letters the picture lacks borrow their nearest plain letter.
std::optional<int> GlyphIndexOf(char c);

// Bet digit strip: its characters in cell order; anything else draws the blank cell.
inline constexpr std::string_view kBetDigitCharacters = "$0123456789 ";
inline constexpr int kBetBlankCell = 11;
int BetDigitCell(char c);

// Score strip: its characters in cell order (34 cells).
inline constexpr std::string_view kScoreCharacters = "0123456789/,:~!@#$%^&*`-+}<>?\"{;|]";
std::optional<int> ScoreCell(char c);

} // namespace korvella
