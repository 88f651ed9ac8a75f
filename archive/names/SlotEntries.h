// The archive entries of the slot machine: the cabinet's lit buttons, digits, coins, markers,
// handle and lights, and the reels' pictures.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvella
{

inline constexpr std::string_view kSlotLitButtonsPicture = "pix\\Slot\\btns1.jpg";
inline constexpr std::string_view kSlotPressedButtonsPicture = "pix\\Slot\\btns2.jpg";
inline constexpr std::string_view kSlotRedDigitsPicture = "pix\\slot\\rednums.bmp";
inline constexpr std::string_view kSlotCoinsPicture = "pix\\slot\\coins.jpg";
inline constexpr std::string_view kSlotLeftMarkersPicture = "pix\\slot\\lnums.bmp";
inline constexpr std::string_view kSlotRightMarkersPicture = "pix\\slot\\rnums.bmp";
// The glass over the reels and the strip between two reels.
inline constexpr std::string_view kSlotGlassPicture = "pix\\slot\\glass.jpg";
inline constexpr std::string_view kSlotSeparatorPicture = "pix\\slot\\prpn.jpg";

// Handle frame n (0..kHandleFrames - 1 of the slot layout).
inline std::string SlotHandlePicture(int frame)
{
    return "pix\\slot\\hnd" + std::to_string(frame) + ".bmp";
}

// Light n lit (1..kSlotLights of the slot layout).
inline std::string SlotLightPicture(int light)
{
    return "pix\\slot\\flar" + std::to_string(light) + ".bmp";
}

// Reel n's strip (1..kSlotReels of the slot layout), sharp or blurred as it spins.
inline std::string SlotReelPicture(int reel, bool blurred)
{
    return "pix\\slot\\roll" + std::to_string(reel) + (blurred ? "m.jpg" : ".jpg");
}

inline constexpr std::array kSlotEntries {kSlotLitButtonsPicture, kSlotPressedButtonsPicture,
    kSlotRedDigitsPicture, kSlotCoinsPicture, kSlotLeftMarkersPicture, kSlotRightMarkersPicture,
    kSlotGlassPicture, kSlotSeparatorPicture};

} // namespace korvella
