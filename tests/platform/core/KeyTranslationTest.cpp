// SDL keys to Windows virtual-key codes, and typed text to Windows-1251 characters.
#include "platform/core/Cp1251.h"
#include "platform/core/VirtualKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace korvella::platform
{
namespace
{

TEST(KeyTranslationTest, SdlKeysGiveWindowsVirtualKeyCodes)
{
    const struct {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        bool numLock;
        std::optional<std::uint16_t> vk;
    } cases[] = {
        {SDL_SCANCODE_A, SDLK_a, false, 'A'},
        {SDL_SCANCODE_Z, SDLK_z, false, 'Z'},
        {SDL_SCANCODE_Q, SDLK_a, false, 'A'}, // a French layout: the letter, not the place
        {SDL_SCANCODE_Q, 0x0439, false, 'Q'}, // a Russian layout: the place, as on Windows
        {SDL_SCANCODE_1, SDLK_1, false, '1'},
        {SDL_SCANCODE_0, SDLK_0, false, '0'},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, false, vk::Return},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, false, vk::Return},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, vk::Escape},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false, vk::Back},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, false, vk::Space},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, false, vk::Left},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, false, vk::Down},
        {SDL_SCANCODE_F1, SDLK_F1, false, vk::F1},
        {SDL_SCANCODE_F12, SDLK_F12, false, 0x7B},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, vk::Shift},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, vk::Control},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, true, 0x67},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, false, vk::Home},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true, vk::Decimal},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, false, vk::OemMinus},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, false, vk::Oem3},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.vk, VirtualKeyFromSdl(c.scancode, c.keycode, c.numLock))
            << SDL_GetScancodeName(c.scancode);
}

TEST(KeyTranslationTest, KeysWithoutTextTypeTheirControlCharacters)
{
    EXPECT_EQ('\r', ControlCharacterOf(vk::Return));
    EXPECT_EQ('\b', ControlCharacterOf(vk::Back));
    EXPECT_EQ('\x1B', ControlCharacterOf(vk::Escape));
    EXPECT_EQ('\t', ControlCharacterOf(vk::Tab));
    EXPECT_EQ(std::nullopt, ControlCharacterOf('A'));
    EXPECT_EQ(std::nullopt, ControlCharacterOf(vk::Left));
}

TEST(KeyTranslationTest, UnicodeCharactersMapToWindows1251)
{
    const struct {
        char32_t codePoint;
        std::optional<unsigned char> byte;
    } cases[] = {
        {U'A', 'A'},
        {U'z', 'z'},
        {U'А', 0xC0},
        {U'я', 0xFF},
        {U'Ё', 0xA8},
        {U'ё', 0xB8},
        {U'№', 0xB9},
        {U'€', 0x88},
        {U'«', 0xAB},
        {U'Ї', 0xAF},
        {0x00A0, 0xA0},
        {U'é', {}},
        {U'中', {}},
        {0x1F600, {}},
        {0xFFFD, {}},
    };
    for (const auto& c : cases) {
        const auto byte = UnicodeToCp1251(c.codePoint);
        ASSERT_EQ(c.byte.has_value(), byte.has_value()) << std::hex << std::uint32_t(c.codePoint);
        if (byte) {
            EXPECT_EQ(*c.byte, static_cast<unsigned char>(*byte)) << std::hex << std::uint32_t(c.codePoint);
        }
    }
}

TEST(KeyTranslationTest, EveryWindows1251ByteSurvivesTheRoundTrip)
{
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::u32string decoded = DecodeUtf8(Cp1251ToUtf8(one));
        ASSERT_EQ(1u, decoded.size()) << b;
        if (b == 0x98) {
            EXPECT_EQ(U'\uFFFD', decoded[0]); // the one unassigned byte
            continue;
        }
        const auto back = UnicodeToCp1251(decoded[0]);
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(b, static_cast<unsigned char>(*back));
    }
}

TEST(KeyTranslationTest, MalformedUtf8BecomesReplacementCharactersWithoutOverreading)
{
    const struct {
        std::string utf8;
        std::u32string decoded;
    } cases[] = {
        {"\xD0\x9F\xD1\x80\xD0\xB8", U"При"},
        {"\xD0", U"\uFFFD"}, // cut short
        {"a\xE2\x82", U"a\uFFFD\uFFFD"}, // three-byte form cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"}, // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xFF"
         "b",
            U"\uFFFDb"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.decoded, DecodeUtf8(c.utf8)) << c.utf8;
}

} // namespace
} // namespace korvella::platform
