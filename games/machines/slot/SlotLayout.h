// Where the slot machine's parts sit on the 800 x 600 screen: the reel window, the buttons, the coin
// selector, the panel, the line markers, the handle and the cabinet lights. The table draws and hit-tests
// by these, and the picture generator paints the cabinet around them.
#pragma once

#include <array>

namespace korvella
{

struct TSlotPoint {
    int X = 0;
    int Y = 0;
};

// The 3D reels' view.
inline constexpr int kReelViewX = 249;
inline constexpr int kReelViewY = 354;
inline constexpr int kReelViewWidth = 244;
inline constexpr int kReelViewHeight = 113;

// Five buttons in a row; the first place stays dark. Button n starts at kButtonRowX plus the widths before
// it.
inline constexpr int kSlotButtons = 5;
inline constexpr int kButtonRowX = 233;
inline constexpr int kButtonRowY = 483;
inline constexpr int kButtonHeight = 50;
inline constexpr std::array<int, kSlotButtons> kButtonWidths {66, 66, 86, 68, 68};
inline constexpr int kButtonRowWidth = 66 + 66 + 86 + 68 + 68;
constexpr int ButtonLeft(int button)
{
    int x = kButtonRowX;
    for (int n = 1; n < button; ++n)
        x += kButtonWidths[static_cast<std::size_t>(n - 1)];
    return x;
}
inline constexpr int kMaxLinesButton = 2;
inline constexpr int kSlotSpinButton = 3;
inline constexpr int kAddLineButton = 4;
inline constexpr int kSlotClearButton = 5;
// Presses count only within this band of the buttons and these spans of each.
inline constexpr int kButtonPressTop = 500;
inline constexpr int kButtonPressBottom = 530; // exclusive
struct TSpan {
    int Low = 0;
    int High = 0; // inclusive
};
inline constexpr TSpan kSpinPress {373, 445};
inline constexpr TSpan kMaxLinesPress {305, 360};
inline constexpr TSpan kAddLinePress {457, 516};
inline constexpr TSpan kClearPress {532, 585};

// The coin selector: five rows, coin c lit at kCoinX, kCoinTop + 30 (c - 1).
inline constexpr int kCoinX = 705;
inline constexpr int kCoinTop = 336;
inline constexpr int kCoinRowHeight = 30;
inline constexpr int kCoinWidth = 30;
inline constexpr int kCoinPressLeft = 701;
inline constexpr int kCoinPressRight = 736; // exclusive
inline constexpr int kCoinPressTop = 334;
inline constexpr int kCoinPressBottom = 490; // exclusive

// The panel right of the reels: the win and the total bet, right-aligned, and the lines as one digit.
inline constexpr int kPanelLeft = 517;
inline constexpr int kPanelTop = 350;
inline constexpr int kPanelRight = 590;
inline constexpr int kPanelBottom = 430;
inline constexpr int kWinDigitsY = 358;
inline constexpr int kWinLastDigitX = 576;
inline constexpr int kBetDigitsY = 405;
inline constexpr int kBetLastDigitX = 575;
inline constexpr TSlotPoint kLinesDigit {527, 450};
// The red digits: 9 x 17 each, digit d at x 9d of the picture.
inline constexpr int kRedDigitWidth = 9;
inline constexpr int kRedDigitHeight = 17;
inline constexpr int kRedPointGap = 3;

// The line markers left and right of the reels: 13 wide, rows 0..118 of the marker pictures.
inline constexpr int kMarkerWidth = 13;
inline constexpr int kMarkerHeight = 119;
inline constexpr int kLeftMarkerX = 229;
inline constexpr int kRightMarkerX = 498;
inline constexpr int kMarkerTop = 351;
// Per line 1..5: the marker rows lit on the left and on the right (first row, last row).
struct TMarkerRows {
    int LeftFirst, LeftLast, RightFirst, RightLast;
};
inline constexpr std::array<TMarkerRows, 5> kLineMarkers {{
    {50, 70, 50, 70},
    {19, 39, 19, 39},
    {78, 99, 78, 99},
    {99, 118, 0, 18},
    {0, 18, 99, 118},
}};

// The handle, pulled through frames 1..5 over its resting frame 0.
inline constexpr TSlotPoint kHandleAt {611, 304};
inline constexpr int kHandleWidth = 70;
inline constexpr int kHandleHeight = 190;
inline constexpr int kHandleFrames = 6;

// The cabinet lights 1..7, and the phase each starts its 300-step cycle at.
inline constexpr int kSlotLights = 7;
inline constexpr std::array<TSlotPoint, kSlotLights> kLightPositions {
    {{462, 86}, {270, 256}, {336, 249}, {375, 261}, {413, 247}, {472, 258}, {260, 0}}};
inline constexpr std::array<int, kSlotLights> kLightStartPhases {100, 6, 9, 12, 15, 18, 200};
// The sizes of the light pictures: a star, five bulbs over the reels and the sign on top.
inline constexpr std::array<TSlotPoint, kSlotLights> kLightSizes {
    {{44, 44}, {26, 26}, {26, 26}, {26, 26}, {26, 26}, {26, 26}, {222, 64}}};

} // namespace korvella
