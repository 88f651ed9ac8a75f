// The archive entries of video poker: the machine's buttons, cards, markers, pay table and panels.
#pragma once

#include <array>
#include <string_view>

namespace korvella
{

// Each name here is a fixed archive path under pix\Vpoker\; unlike the roulette and slot headers,
// none is built from a number, so these constants are the whole set.
inline constexpr std::string_view kVpokerLitButtonsPicture = "pix\\Vpoker\\btns1.jpg";
inline constexpr std::string_view kVpokerPressedButtonsPicture = "pix\\Vpoker\\btns2.jpg";
inline constexpr std::string_view kVpokerCardsPicture = "pix\\Vpoker\\allcards.bmp";
inline constexpr std::string_view kVpokerHoldPicture = "pix\\Vpoker\\hold.jpg";
inline constexpr std::string_view kVpokerPayTablePicture = "pix\\Vpoker\\bets.jpg";
inline constexpr std::string_view kVpokerDigitsPicture = "pix\\Vpoker\\digs1.jpg";
inline constexpr std::string_view kVpokerCreditPanelPicture = "pix\\Vpoker\\credbon.jpg";
inline constexpr std::string_view kVpokerWinLabelsPicture = "pix\\Vpoker\\windoubl.jpg";
inline constexpr std::string_view kVpokerDrawPromptPicture = "pix\\Vpoker\\statch.jpg";

// Collects the nine names above so code that needs every video poker entry can walk one array; a
// new constant must be added here too or that code will not see it.
inline constexpr std::array kVpokerEntries {kVpokerLitButtonsPicture, kVpokerPressedButtonsPicture,
    kVpokerCardsPicture, kVpokerHoldPicture, kVpokerPayTablePicture, kVpokerDigitsPicture,
    kVpokerCreditPanelPicture, kVpokerWinLabelsPicture, kVpokerDrawPromptPicture};

} // namespace korvella
