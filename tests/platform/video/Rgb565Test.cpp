// Colour conversions between ARGB and RGB565, and the intensity used for masks.
#include "platform/video/Rgb565.h"

#include <gtest/gtest.h>

using namespace korvella::platform;

TEST(Rgb565, EveryValueSurvivesARoundTripThroughArgb)
{
    // All 65536 packed values must survive the trip to ARGB and back through both ToRgb565
    // overloads, with alpha coming out as 255.
    for (int v = 0; v <= 0xFFFF; ++v) {
        const auto p = static_cast<std::uint16_t>(v);
        const Color32 c = FromRgb565(p);
        ASSERT_EQ(AlphaOf(c), 255);
        ASSERT_EQ(ToRgb565(c), p) << v;
        ASSERT_EQ(ToRgb565(RedOf(c), GreenOf(c), BlueOf(c)), p) << v;
    }
}

TEST(Rgb565, KnownColoursConvertBothWays)
{
    struct Case {
        Color32 Argb;
        std::uint16_t Packed;
        Color32 Back;
    };
    // Expansion repeats the high bits in the low ones: green 0xBE packs to 47, which expands to 47
    // * 4 + 47 / 16 = 190 = 0xBE, while blue 0x13 packs to 2 and expands to 0x10; input alpha is
    // dropped and returns as 0xFF.
    const Case cases[] = {
        {0xFFFFFFFFu, 0xFFFF, 0xFFFFFFFFu},
        {0xFF000000u, 0x0000, 0xFF000000u},
        {0xFFFF00FFu, 0xF81F, 0xFFFF00FFu}, // fuchsia, the usual transparent colour
        {0xFF00BE13u, 0x05E2, 0xFF00BE10u},
        {0x80704530u, 0x7226, 0xFF734531u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToRgb565(c.Argb), c.Packed) << std::hex << c.Argb;
        EXPECT_EQ(FromRgb565(c.Packed), c.Back) << std::hex << c.Argb;
    }
}

TEST(Rgb565, IntensityWeighsGreenMostAndSpansTheFullRange)
{
    EXPECT_EQ(Intensity(0xFFFFFFFFu), 255);
    EXPECT_EQ(Intensity(0x00FFFFFFu), 255); // alpha plays no part
    EXPECT_EQ(Intensity(0xFF000000u), 0);
    // The three single-channel results add up to 253 while white gives 255, so single channels do
    // not simply sum to white's value.
    EXPECT_EQ(Intensity(MakeColor32(255, 0, 0)), 60);
    EXPECT_EQ(Intensity(MakeColor32(0, 255, 0)), 173);
    EXPECT_EQ(Intensity(MakeColor32(0, 0, 255)), 20);
    EXPECT_EQ(Intensity(MakeColor32(128, 128, 128)), 128);
}
