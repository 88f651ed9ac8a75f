// The archive entries of the game tables: the six backgrounds, the button pictures every table
// draws its panel from, and the card tables' deck, chips, shoe, arrow, badge and hand plaques.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvella
{

// Background n (1..kBackgroundCount): 1 Caribbean poker, 2 roulette, 3 blackjack, 4 video poker,
// 5 slot machine, 6 war.
inline constexpr int kBackgroundCount = 6;
inline std::string BackgroundPicture(int n)
{
    return "pix\\fon" + std::to_string(n) + ".jpg";
}

// Button n of a panel (from 1), lit under the pointer (`hover`) or just enabled:
// stem + n + ".bmp" and stem + n + "e.bmp".
inline std::string TableButtonPicture(std::string_view stem, int n, bool hover)
{
    return std::string(stem) + std::to_string(n) + (hover ? ".bmp" : "e.bmp");
}

// The card tables' button panels: their stems and the hit maps that tell their buttons apart
// (Caribbean poker hit-tests with blackjack's map).
inline constexpr std::string_view kBlackjackButtonStem = "pix\\BlackJack\\btn";
inline constexpr std::string_view kCaribbeanButtonStem = "pix\\CPoker\\btn";
inline constexpr std::string_view kWarButtonStem = "pix\\War\\btn";
inline constexpr std::string_view kBlackjackHitMap = "pix\\BlackJack\\btnsP.bmp";
inline constexpr std::string_view kWarHitMap = "pix\\War\\btnsP.bmp";

// The deck (its masks shared by every card) and the chips.
inline constexpr std::string_view kDeckPicture = "allcards.jpg";
inline constexpr std::string_view kCardMaskPicture = "card1alpha.bmp";
inline constexpr std::string_view kCardShadowPicture = "card1sh.bmp";
inline constexpr std::string_view kChipsPicture = "allChips.bmp";
inline constexpr std::string_view kChipMaskPicture = "f_alphas.bmp";
inline constexpr std::string_view kChipShadowPicture = "f_shads.bmp";
// The shoe cards fly from, the arrow at the player's box and blackjack's badge.
inline constexpr std::string_view kShoePicture = "pix\\CardFly1.jpg";
inline constexpr std::string_view kArrowPicture = "pix\\BlackJack\\arrow.bmp";
inline constexpr std::string_view kArrowMaskPicture = "pix\\BlackJack\\arrowa.bmp";
inline constexpr std::string_view kBadgePicture = "pix\\BlackJack\\BJpic.bmp";
inline constexpr std::string_view kBadgeMaskPicture = "pix\\BlackJack\\BJpica.bmp";

// Caribbean poker's plaque of hand n (1..kHandPlaqueCount, ace and king up to royal flush).
inline constexpr int kHandPlaqueCount = 12;
inline std::string HandPlaquePicture(int n)
{
    return "pix\\CPoker\\win" + std::to_string(n) + ".jpg";
}

inline constexpr std::array kCardTableEntries {kBlackjackHitMap, kWarHitMap, kDeckPicture, kCardMaskPicture,
    kCardShadowPicture, kChipsPicture, kChipMaskPicture, kChipShadowPicture, kShoePicture, kArrowPicture,
    kArrowMaskPicture, kBadgePicture, kBadgeMaskPicture};

} // namespace korvella
