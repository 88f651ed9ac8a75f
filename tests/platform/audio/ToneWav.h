// A WAV file of a plain tone made in memory, for the sound tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace korvella
{

// A mono 16-bit WAV file of a 440 Hz tone lasting `milliseconds`, quiet unless `amplitude`
// says otherwise (32767 is full scale).
inline std::vector<std::uint8_t> ToneWav(
    int milliseconds, int rate = 22050, int amplitude = 8000, double hertz = 440)
{
    const std::uint32_t frames
        = static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(milliseconds) / 1000;
    const std::uint32_t dataBytes = frames * 2;
    std::vector<std::uint8_t> out;
    auto text = [&](const char(&tag)[5]) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(tag[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    text("data");
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * hertz * i / rate;
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(amplitude * std::sin(phase))));
    }
    return out;
}

} // namespace korvella
