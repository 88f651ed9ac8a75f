// Windows virtual-key codes, the key numbers the game code compares against, and their
// translation from SDL's keys.
#pragma once

#include <cstdint>
#include <optional>

namespace korvella::platform
{

// Letters and digits are their capital ASCII codes ('A' = 0x41, '0' = 0x30).
namespace vk
{
constexpr std::uint16_t Back = 0x08;
constexpr std::uint16_t Tab = 0x09;
constexpr std::uint16_t Clear = 0x0C;
constexpr std::uint16_t Return = 0x0D;
constexpr std::uint16_t Shift = 0x10;
constexpr std::uint16_t Control = 0x11;
constexpr std::uint16_t Menu = 0x12; // Alt
constexpr std::uint16_t Pause = 0x13;
constexpr std::uint16_t Capital = 0x14;
constexpr std::uint16_t Escape = 0x1B;
constexpr std::uint16_t Space = 0x20;
constexpr std::uint16_t Prior = 0x21; // Page Up
constexpr std::uint16_t Next = 0x22; // Page Down
constexpr std::uint16_t End = 0x23;
constexpr std::uint16_t Home = 0x24;
constexpr std::uint16_t Left = 0x25;
constexpr std::uint16_t Up = 0x26;
constexpr std::uint16_t Right = 0x27;
constexpr std::uint16_t Down = 0x28;
constexpr std::uint16_t Snapshot = 0x2C;
constexpr std::uint16_t Insert = 0x2D;
constexpr std::uint16_t Delete = 0x2E;
constexpr std::uint16_t LWin = 0x5B;
constexpr std::uint16_t RWin = 0x5C;
constexpr std::uint16_t Apps = 0x5D;
constexpr std::uint16_t Numpad0 = 0x60;
constexpr std::uint16_t Multiply = 0x6A;
constexpr std::uint16_t Add = 0x6B;
constexpr std::uint16_t Subtract = 0x6D;
constexpr std::uint16_t Decimal = 0x6E;
constexpr std::uint16_t Divide = 0x6F;
constexpr std::uint16_t F1 = 0x70;
constexpr std::uint16_t NumLock = 0x90;
constexpr std::uint16_t Scroll = 0x91;
constexpr std::uint16_t Oem1 = 0xBA; // ;:
constexpr std::uint16_t OemPlus = 0xBB;
constexpr std::uint16_t OemComma = 0xBC;
constexpr std::uint16_t OemMinus = 0xBD;
constexpr std::uint16_t OemPeriod = 0xBE;
constexpr std::uint16_t Oem2 = 0xBF; // /?
constexpr std::uint16_t Oem3 = 0xC0; // `~
constexpr std::uint16_t Oem4 = 0xDB; // [{
constexpr std::uint16_t Oem5 = 0xDC; // backslash |
constexpr std::uint16_t Oem6 = 0xDD; // ]}
constexpr std::uint16_t Oem7 = 0xDE; // '"
constexpr std::uint16_t Oem102 = 0xE2; // the extra key beside left Shift
} // namespace vk

// The virtual-key code of an SDL key (scancode and keycode as SDL gives them, `numLock`
// whether Num Lock is on), or nothing for keys Windows has no code for. Letters follow the
// key's Latin letter where the layout has one, otherwise its position, so a Russian layout
// gives the same codes as on Windows.
std::optional<std::uint16_t> VirtualKeyFromSdl(int scancode, int keycode, bool numLock);

// The control character Windows types for a key that makes no text (Backspace 8, Tab 9,
// Enter 13, Escape 27), or nothing.
std::optional<char> ControlCharacterOf(std::uint16_t virtualKey);

} // namespace korvella::platform
