// Windows-1251 case folding and line splitting.
#include "archive/AnsiText.h"

#include <array>
#include <cstdint>

namespace korvella
{

namespace
{

// Windows-1251 upper-case letters outside the two regular ranges, with their lower-case pairs.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 15> kIrregularPairs {{
    {0x80, 0x90}, // Ђ ђ
    {0x81, 0x83}, // Ѓ ѓ
    {0x8A, 0x9A}, // Љ љ
    {0x8C, 0x9C}, // Њ њ
    {0x8D, 0x9D}, // Ќ ќ
    {0x8E, 0x9E}, // Ћ ћ
    {0x8F, 0x9F}, // Џ џ
    {0xA1, 0xA2}, // Ў ў
    {0xA3, 0xBC}, // Ј ј
    {0xA5, 0xB4}, // Ґ ґ
    {0xA8, 0xB8}, // Ё ё
    {0xAA, 0xBA}, // Є є
    {0xAF, 0xBF}, // Ї ї
    {0xB2, 0xB3}, // І і
    {0xBD, 0xBE}, // Ѕ ѕ
}};

constexpr std::array<std::uint8_t, 256> MakeLowerTable()
{
    std::array<std::uint8_t, 256> table {};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(i);
    for (unsigned i = 'A'; i <= 'Z'; ++i)
        table[i] = static_cast<std::uint8_t>(i + 32);
    for (unsigned i = 0xC0; i <= 0xDF; ++i) // А..Я
        table[i] = static_cast<std::uint8_t>(i + 32);
    for (const auto& [upper, lower] : kIrregularPairs)
        table[upper] = lower;
    return table;
}

constexpr std::array<std::uint8_t, 256> kLowerTable = MakeLowerTable();

} // namespace

char AnsiLowerChar(char c)
{
    return static_cast<char>(kLowerTable[static_cast<std::uint8_t>(c)]);
}

std::string AnsiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = AnsiLowerChar(c);
    return lower;
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AnsiLowerChar(a[i]) != AnsiLowerChar(b[i]))
            return false;
    }
    return true;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
    return true;
}

} // namespace korvella
