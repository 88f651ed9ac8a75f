// Colour values shared by all drawing code: 32-bit ARGB and the 16-bit RGB565 of surfaces.
#pragma once

#include <cstdint>

namespace korvella::platform
{

// 0xAARRGGBB, alpha 255 opaque.
using Color32 = std::uint32_t;

constexpr Color32 kOpaqueBlack = 0xFF000000u;
constexpr Color32 kTransparentBlack = 0x00000000u;

constexpr Color32 MakeColor32(int red, int green, int blue, int alpha = 255)
{
    return (static_cast<Color32>(alpha & 0xFF) << 24) | (static_cast<Color32>(red & 0xFF) << 16)
        | (static_cast<Color32>(green & 0xFF) << 8) | static_cast<Color32>(blue & 0xFF);
}

constexpr int AlphaOf(Color32 c)
{
    return static_cast<int>(c >> 24);
}
constexpr int RedOf(Color32 c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int GreenOf(Color32 c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Color32 c)
{
    return static_cast<int>(c & 0xFF);
}

// Brightness 0..255 of a colour, used to turn a grey mask picture into an alpha channel.
// Weights 61/174/21 (sum 256) follow the eye's sensitivity, so white gives 255, black 0.
constexpr int Intensity(Color32 c)
{
    return (RedOf(c) * 61 + GreenOf(c) * 174 + BlueOf(c) * 21) >> 8;
}

// 8-bit channels to RGB565 by dropping the low bits, as display hardware does; a round trip
// 565 -> 32 -> 565 therefore gives back the same value.
constexpr std::uint16_t ToRgb565(int red, int green, int blue)
{
    return static_cast<std::uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xFF) >> 3));
}

constexpr std::uint16_t ToRgb565(Color32 c)
{
    return static_cast<std::uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// RGB565 to opaque ARGB, the low bits filled by repeating the high ones so white stays 255.
constexpr Color32 FromRgb565(std::uint16_t p)
{
    const Color32 r5 = (p >> 11) & 0x1F;
    const Color32 g6 = (p >> 5) & 0x3F;
    const Color32 b5 = p & 0x1F;
    return 0xFF000000u | (((r5 << 3) | (r5 >> 2)) << 16) | (((g6 << 2) | (g6 >> 4)) << 8)
        | ((b5 << 3) | (b5 >> 2));
}

} // namespace korvella::platform
