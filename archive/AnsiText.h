// Text rules shared by the archive directory and the language tables: Windows-1251 letter case
// and the splitting of a text into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

// The lower-case form of one Windows-1251 character (Latin and Cyrillic letters; others unchanged).
char AnsiLowerChar(char c);

// `text` with every Windows-1251 letter in lower case.
std::string AnsiLower(std::string_view text);

// True when `a` and `b` are equal without regard to letter case (Windows-1251).
bool AnsiSameText(std::string_view a, std::string_view b);

// Splits `text` into lines at CR LF, LF or a lone CR; a final line break adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Splits `line` at its first "=" into key (or name) and value; false when it has no "=".
bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value);

} // namespace korvella
