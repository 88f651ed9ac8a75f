// SDL keys to Windows virtual-key codes and the control characters keys type.
#include "platform/core/VirtualKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace korvella::platform
{
namespace
{

// Each row is checked separately, and the scancode's name goes into the failure message so a
// failing row can be told apart from the others.
TEST(KeyTranslationTest, SdlKeysGiveWindowsVirtualKeyCodes)
{
    // Each row gives both the physical scancode and the layout's keycode, because the expected
    // code follows the letter for Latin keycodes but the key's place for others; numLock matters
    // only to keypad rows, where KP_7 gives a digit code with Num Lock on and vk::Home with it
    // off.
    const struct {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        bool numLock;
        // An empty expectation means the key has no virtual-key code at all, as the Mute row
        // requires.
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

// ControlCharacterOf gives a character only for keys that type no text of their own.
TEST(KeyTranslationTest, KeysWithoutTextTypeTheirControlCharacters)
{
    EXPECT_EQ('\r', ControlCharacterOf(vk::Return));
    EXPECT_EQ('\b', ControlCharacterOf(vk::Back));
    EXPECT_EQ('\x1B', ControlCharacterOf(vk::Escape));
    EXPECT_EQ('\t', ControlCharacterOf(vk::Tab));
    // A letter key gets no control character, and neither does an arrow key, which types nothing.
    EXPECT_EQ(std::nullopt, ControlCharacterOf('A'));
    EXPECT_EQ(std::nullopt, ControlCharacterOf(vk::Left));
}

} // namespace
} // namespace korvella::platform
