// The player's settings record and its 1424-byte stored form.
#pragma once

#include "base/Amount.h"
#include "base/ShortString.h"

#include <array>
#include <cstdint>
#include <span>

namespace korvella
{

// The record tag of every file we write; anything else is not ours.
inline constexpr std::int32_t kOptionsVersion = 514;

// Field by field as stored; the reserved blocks belong to the record and are carried
// through a load and the next save unchanged.
struct OptionsRecord {
    static constexpr std::size_t kSize = 1424;

    std::int32_t Version = 0;
    std::uint8_t AutoLogin = 0;
    std::uint8_t Reserved5 = 0;
    ShortString LoginName;
    ShortString Password;
    std::uint8_t AnimationSpeed = 0;
    std::uint8_t Reserved51 = 0;
    std::int32_t MusicVolume = 0;
    std::uint8_t SmoothCards = 0;
    std::uint8_t CardShadows = 0;
    std::uint8_t VoiceAnnouncements = 0;
    std::uint8_t FullScreen = 0;
    std::uint8_t EnglishLanguage = 0;
    std::uint8_t BalanceValid = 0;
    std::array<std::uint8_t, 290> Reserved62 {};
    std::int32_t EffectsVolume = 0;
    std::int32_t VoiceVolume = 0;
    std::array<std::uint8_t, 16> Reserved360 {};
    Amount SavedBalance = 0;
    std::array<std::uint8_t, 1040> Reserved384 {};

    bool operator==(const OptionsRecord&) const = default;
};

using OptionsBytes = std::array<std::uint8_t, OptionsRecord::kSize>;

// The stored form, integers little-endian:
//   0 Version (i32)  4 AutoLogin  5 reserved  6 LoginName (22)  28 Password (22)
//   50 AnimationSpeed  51 reserved  52 MusicVolume (i32)  56 SmoothCards  57 CardShadows
//   58 VoiceAnnouncements  59 FullScreen  60 EnglishLanguage  61 BalanceValid
//   62 reserved (290)  352 EffectsVolume (i32)  356 VoiceVolume (i32)  360 reserved (16)
//   376 SavedBalance (i64)  384 reserved (1040)
OptionsBytes EncodeOptionsRecord(const OptionsRecord& record);
OptionsRecord DecodeOptionsRecord(std::span<const std::uint8_t, OptionsRecord::kSize> bytes);

// The defaults a fresh start begins from, before the options file is read.
void SetOptionDefaults(OptionsRecord& record);

} // namespace korvella
