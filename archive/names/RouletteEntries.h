// The archive entries of roulette: the table's pictures, and the wheel's models, textures and
// recorded ball flights.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvella
{

inline constexpr std::string_view kPickMapPicture = "pix\\roulette\\rpick.bmp";
inline constexpr std::string_view kHistoryPicture = "pix\\roulette\\hist.bmp";
inline constexpr std::string_view kRouletteChipMaskPicture = "pix\\roulette\\fa.bmp";
inline constexpr std::string_view kChipRingPicture = "pix\\roulette\\chipsel.bmp";
inline constexpr std::string_view kChipRingMaskPicture = "pix\\roulette\\chipsela.bmp";
inline constexpr std::string_view kBoxGlowPicture = "pix\\roulette\\boxsel.bmp";
inline constexpr std::string_view kBoxGlowMaskPicture = "pix\\roulette\\boxsela.bmp";
inline constexpr std::string_view kMarkerPicture = "pix\\roulette\\xnail.jpg";
inline constexpr std::string_view kMarkerMaskPicture = "pix\\roulette\\xnaila.jpg";
// The buttons' hit map, and their pictures by TableButtonPicture (TableEntries.h) from this stem.
inline constexpr std::string_view kButtonPickPicture = "pix\\roulette\\btnsP.bmp";
inline constexpr std::string_view kRouletteButtonStem = "pix\\roulette\\btn";
inline constexpr int kRouletteButtonCount = 3;

// The chip of that value (the values are the roulette rules' kChipValues).
inline std::string RouletteChipPicture(int value)
{
    return "pix\\roulette\\f" + std::to_string(value) + ".bmp";
}

// The wheel: its two models, the disk's and the gold's textures, the room it mirrors (six cube
// faces, or one sphere picture without cube maps), the backdrop and the wheel's shadow.
inline constexpr std::string_view kWheelModel = "pix\\roulette\\roulette2.3DS";
inline constexpr std::string_view kCentrePieceModel = "pix\\roulette\\roulette_x.3DS";
inline constexpr std::string_view kWheelDiskTexture = "pix\\roulette\\disk.jpg";
inline constexpr std::string_view kWheelGoldTexture = "pix\\roulette\\gold.jpg";
inline constexpr std::array<std::string_view, 6> kRoomFaceTextures {"pix\\roulette\\refl_px.jpg",
    "pix\\roulette\\refl_nx.jpg", "pix\\roulette\\refl_py.jpg", "pix\\roulette\\refl_ny.jpg",
    "pix\\roulette\\refl_pz.jpg", "pix\\roulette\\refl_nz.jpg"};
inline constexpr std::string_view kRoomSphereTexture = "pix\\roulette\\refl_sphere.jpg";
inline constexpr std::string_view kWheelBackdropPicture = "pix\\roulette\\3dfon.jpg";
inline constexpr std::string_view kWheelShadowPicture = "pix\\roulette\\BkA.bmp";

// Recorded ball flight n (1..kTrackCount of the roulette track): its frames and its sound script.
inline std::string BallTrackEntry(int n)
{
    return "pix\\roulette\\tracks\\t" + std::to_string(n);
}

inline std::string BallSoundsEntry(int n)
{
    return "pix\\roulette\\tracks\\s" + std::to_string(n);
}

inline constexpr std::array kRouletteEntries {kPickMapPicture, kHistoryPicture, kRouletteChipMaskPicture,
    kChipRingPicture, kChipRingMaskPicture, kBoxGlowPicture, kBoxGlowMaskPicture, kMarkerPicture,
    kMarkerMaskPicture, kButtonPickPicture, kWheelModel, kCentrePieceModel, kWheelDiskTexture,
    kWheelGoldTexture, kRoomSphereTexture, kWheelBackdropPicture, kWheelShadowPicture};

} // namespace korvella
