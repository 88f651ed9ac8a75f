// The archive entries of the fonts: the faces the controls write with, the bitmap font and the
// digit strips the tables write amounts with, and the balance box.
#pragma once

#include <array>
#include <string_view>

namespace korvella
{

// A free face with the metrics of "Arial", regular and bold.
inline constexpr std::string_view kFontEntryRegular = "fonts\\LiberationSans-Regular.ttf";
inline constexpr std::string_view kFontEntryBold = "fonts\\LiberationSans-Bold.ttf";

inline constexpr std::string_view kFontPicture = "pix\\fonts\\font1.bmp";
inline constexpr std::string_view kFontMask = "pix\\fonts\\font1a.bmp";
inline constexpr std::string_view kBetDigitsPicture = "pix\\fonts\\bet_numbers.bmp";
inline constexpr std::string_view kBetDigitsMask = "pix\\fonts\\bet_numbersa.bmp";
inline constexpr std::string_view kScoreDigitsPicture = "pix\\fonts\\BJscore_numbers.bmp";
inline constexpr std::string_view kBalanceBackgroundPicture = "pix\\title\\accBG.bmp";
inline constexpr std::string_view kBalanceDigitsPicture = "pix\\title\\accNums.bmp";

inline constexpr std::array kFontEntries {kFontEntryRegular, kFontEntryBold, kFontPicture, kFontMask,
    kBetDigitsPicture, kBetDigitsMask, kScoreDigitsPicture, kBalanceBackgroundPicture, kBalanceDigitsPicture};

} // namespace korvella
