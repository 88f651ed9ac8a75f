// Where the video poker machine puts things on the 800 x 600 screen, and the sizes of its pictures:
// shared by the table that draws them and the generator that paints them, so the two always agree.
#pragma once

#include "base/Amount.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace korvella
{

struct TVpokerRect {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
};

// The nine buttons, in the order of their records.
enum class TVpokerButton { Card1, Card2, Card3, Card4, Card5, BetDown, BetUp, Double, Deal };
inline constexpr int kVpokerButtons = 9;
constexpr TVpokerButton HoldButton(int position)
{
    return static_cast<TVpokerButton>(position - 1);
}

namespace VpokerLayout
{

// The button pictures (lit and pressed) cover the panel whose top left is at (PanelX, PanelY); each
// button is a rectangle of them, relative to that corner.
inline constexpr int PanelX = 190;
inline constexpr int PanelY = 450;
inline constexpr int PanelW = 458;
inline constexpr int PanelH = 109;
inline constexpr std::array<TVpokerRect, kVpokerButtons> Buttons {
    {{0, 0, 71, 43}, {72, 0, 74, 43}, {146, 0, 70, 43}, {218, 0, 72, 43}, {291, 0, 73, 43}, {95, 56, 74, 53},
        {190, 56, 74, 53}, {285, 56, 64, 53}, {375, 14, 83, 53}}};
inline constexpr std::array<std::string_view, kVpokerButtons> Captions {
    "HOLD", "HOLD", "HOLD", "HOLD", "HOLD", "BET -", "BET +", "DOUBLE", "DEAL\nDRAW"};
constexpr TVpokerRect ButtonRect(TVpokerButton button)
{
    return Buttons[static_cast<std::size_t>(button)];
}

// Cards 1..5, their faces in the card picture (13 rank columns, 4 suit rows, the back at BackX).
inline constexpr int CardW = 58;
inline constexpr int CardH = 80;
inline constexpr int CardY = 307;
inline constexpr int BackX = 754;
inline constexpr int CardsPictureW = 13 * CardW + CardW;
inline constexpr int CardsPictureH = 4 * CardH;
constexpr int CardX(int position)
{
    return 144 + 66 * position;
}
// The hold marker over the lower part of card n.
inline constexpr int HoldW = 54;
inline constexpr int HoldH = 18;
inline constexpr int HoldY = 362;
constexpr int HoldX(int position)
{
    return 146 + 66 * position;
}

// The pay table picture: a label column, nine bet columns, then the same nine columns lit. The screen
// shows the labels and a window of five columns, with the current bet's column lit.
inline constexpr int PayX = 205;
inline constexpr int PayY = 186;
inline constexpr int PayLabelW = 104;
inline constexpr int PayColumnW = 45;
inline constexpr int PayWindowColumns = 5;
inline constexpr int PayRows = 9;
inline constexpr int PayRowH = 11;
inline constexpr int PayH = PayRows * PayRowH;
inline constexpr int PayLitX = PayLabelW + 9 * PayColumnW; // 509
inline constexpr int PayW = PayLitX + 9 * PayColumnW; // 914
// Source x of the five-column window and of the lit column, and the lit column's screen x.
constexpr int PayWindowSourceX(int betIndex)
{
    return PayLabelW + PayColumnW * std::max(0, betIndex - PayWindowColumns);
}
constexpr int PayLitSourceX(int betIndex)
{
    return PayLitX + PayColumnW * (betIndex - 1);
}
constexpr int PayLitScreenX(int betIndex)
{
    return PayX + PayLabelW + PayColumnW * std::min(betIndex - 1, PayWindowColumns - 1);
}

// The credit and bet panel and the two amounts written on it.
inline constexpr int CreditX = 215;
inline constexpr int CreditY = 399;
inline constexpr int CreditW = 330;
inline constexpr int CreditH = 24;
inline constexpr int BalanceTextX = 265;
inline constexpr int BetTextX = 474;
inline constexpr int CreditTextY = 398;

// The digit strip: "$", the decimal separator, "0".."9", 9 pixels each; a space advances 3.
inline constexpr std::string_view DigitGlyphs = "$.0123456789";
inline constexpr int DigitW = 9;
inline constexpr int DigitH = 17;
inline constexpr int DigitSpaceW = 3;

// The win area: labels from the win panel picture, amounts in digits, or the draw prompt.
inline constexpr int WinAreaX = 215;
inline constexpr int WinAreaY = 287;
inline constexpr int WinAreaW = 330;
inline constexpr int WinLabelsW = 124;
inline constexpr int WinLabelsH = 17;
inline constexpr int WinAreaH = 4 + WinLabelsH; // y 287 to 291 + the labels' height
inline constexpr TVpokerRect WinLabel {0, 0, 51, WinLabelsH};
inline constexpr TVpokerRect DoubleLabel {51, 0, 65, WinLabelsH};
inline constexpr TVpokerRect ClosingMark {116, 0, 8, WinLabelsH};
inline constexpr int WinLabelX = 215;
inline constexpr int WinAmountX = 271;
inline constexpr int DoubleLabelX = 355;
inline constexpr int DoubleAmountX = 425;
inline constexpr int LabelsY = 288;
inline constexpr int AmountsY = 287;
inline constexpr int PromptW = 330;
inline constexpr int PromptH = 17;

// "$ 12.50": an amount cut to whole cents, as the machine's digits show it.
std::string MoneyText(Amount amount);
// The bet of index 1..9 as the credit panel shows it: "$ 0.05" .. "$ 0.50", then "$ 1", "$ 2", "$ 3".
std::string BetText(int betIndex);

} // namespace VpokerLayout

} // namespace korvella
