// Character-to-glyph and character-to-cell maps of the bitmap fonts.
#include "toolkit/FontCharacters.h"

#include <array>
#include <string>

namespace korvella
{

namespace
{

std::string BuildCharacterSet()
{
    std::string set = "1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                      "_~!@#$%^&*()+=[]\\/?<>.,;:\"'-";
    // Cyrillic in code page 1251: the picture skips the short i, and keeps the soft sign, yery and
    // hard sign in that order.
    auto addCyrillic = [&set](unsigned base) {
        for (unsigned code = base; code <= base + 0x08; ++code)
            set.push_back(static_cast<char>(code));
        for (unsigned code = base + 0x0A; code <= base + 0x19; ++code)
            set.push_back(static_cast<char>(code));
        for (unsigned code : {base + 0x1C, base + 0x1B, base + 0x1A})
            set.push_back(static_cast<char>(code));
        for (unsigned code = base + 0x1D; code <= base + 0x1F; ++code)
            set.push_back(static_cast<char>(code));
    };
    addCyrillic(0xE0);
    addCyrillic(0xC0);
    set.push_back(' ');
    return set;
}

const std::string& CharacterSet()
{
    static const std::string set = BuildCharacterSet();
    return set;
}

std::array<signed short, 256> BuildGlyphMap()
{
    std::array<signed short, 256> map {};
    map.fill(-1);
    const std::string& set = CharacterSet();
    for (std::size_t i = 0; i < set.size(); ++i)
        map[static_cast<unsigned char>(set[i])] = static_cast<signed short>(i);
    // The short i and yo are missing from the picture; their plain letters read far better in a
    // message than a gap in the word.
    constexpr unsigned char kSmallShortI = 0xE9, kCapitalShortI = 0xC9, kSmallYo = 0xB8, kCapitalYo = 0xA8;
    map[kSmallShortI] = map[0xE8];
    map[kCapitalShortI] = map[0xC8];
    map[kSmallYo] = map[0xE5];
    map[kCapitalYo] = map[0xC5];
    return map;
}

} // namespace

std::string_view FontCharacterSet()
{
    return CharacterSet();
}

std::optional<int> GlyphIndexOf(char c)
{
    static const std::array<signed short, 256> map = BuildGlyphMap();
    const int index = map[static_cast<unsigned char>(c)];
    if (index < 0)
        return std::nullopt;
    return index;
}

int BetDigitCell(char c)
{
    const auto pos = kBetDigitCharacters.find(c);
    return pos == std::string_view::npos ? kBetBlankCell : static_cast<int>(pos);
}

std::optional<int> ScoreCell(char c)
{
    const auto pos = kScoreCharacters.find(c);
    if (pos == std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(pos);
}

} // namespace korvella
