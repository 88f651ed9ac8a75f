// The updater's texts that are computed: sizes with the Russian units, the time left, the hint.
#pragma once

#include <cstdint>
#include <string>

namespace korvella
{

// "1023 байт", "1.5 КБ", "2 МБ", "1.2 ГБ" in Windows-1251: one decimal, none for a whole number.
std::string FormatSize(std::uint64_t bytes, char decimalSeparator = '.');

// Whole seconds as "HH:MM:SS" with two digits each ("00:05:03"); hours grow past 99 when they must.
std::string FormatTimeLeft(std::uint64_t seconds);

// The transfer's speed and the time left, as the gauge's hint shows them.
struct TTransferHint {
    double SpeedKbs = 0; // kilobytes per second of the current transfer
    std::string Text;
};

// `count` bytes of this transfer in `elapsedSeconds`; the gauge stands at `progress` of `maximum`.
// When no time has passed yet `lastSpeed` stays. `speedWords` and `timeWords` are the player's
// language's "Download speed" and "Time remaining".
TTransferHint MakeTransferHint(std::uint64_t count, double elapsedSeconds, double lastSpeed,
    std::uint64_t progress, std::uint64_t maximum, const std::string& speedWords,
    const std::string& timeWords);

} // namespace korvella
