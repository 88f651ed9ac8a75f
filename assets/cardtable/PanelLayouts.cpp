// The button rectangles of the three panels, in screen pixels.
#include "assets/cardtable/PanelLayouts.h"

#include <utility>

namespace korvella
{

namespace
{

// Blackjack's regions on the screen; the probe points of the game fall inside them.
TPanelButton At(int left, int top, int right, int bottom, std::string caption)
{
    // Arguments in left, top, right, bottom order, matching TPanelButton's fields.
    return {left, top, right, bottom, std::move(caption)};
}

// Blackjack panel origin on the screen; every blackjack region is an offset from it.
constexpr int kBjX = 195;
constexpr int kBjY = 522;

std::vector<TPanelButton> BlackjackRegions()
{
    // The order matters: CaribbeanPanelArt picks regions by their 1-based place in this list.
    return {
        At(kBjX + 2, kBjY + 2, kBjX + 78, kBjY + 58, "DOUBLE"),
        At(kBjX + 82, kBjY + 2, kBjX + 164, kBjY + 28, "SPLIT"),
        At(kBjX + 168, kBjY + 2, kBjX + 244, kBjY + 28, "DEAL / HIT"),
        At(kBjX + 248, kBjY + 2, kBjX + 328, kBjY + 28, "STAND"),
        At(kBjX + 332, kBjY + 2, kBjX + 408, kBjY + 58, "SURRENDER"),
        At(kBjX + 82, kBjY + 32, kBjX + 164, kBjY + 58, "NEW GAME"),
        At(kBjX + 168, kBjY + 32, kBjX + 244, kBjY + 58, "INSURANCE"),
        At(kBjX + 248, kBjY + 32, kBjX + 328, kBjY + 58, "REBET"),
    };
}

} // namespace

TPanelArt BlackjackPanelArt()
{
    // The pictures are drawn at (195, 522) while the hit map is laid at (194, 523), 410 x 62.
    return {kBjX, kBjY, 194, 523, 410, 62, BlackjackRegions()};
}

TPanelArt CaribbeanPanelArt()
{
    const std::vector<TPanelButton> bj = BlackjackRegions();
    // Copies blackjack's region at the given 1-based place, keeps its rectangle and swaps only the
    // caption; regions 6 and 8 go unused, so Caribbean's "REBET" sits on blackjack's "SPLIT"
    // place.
    auto take = [&](int region, std::string caption) {
        TPanelButton button = bj[static_cast<std::size_t>(region - 1)];
        button.Caption = std::move(caption);
        return button;
    };
    return {194, 522, 194, 523, 411, 62,
        {take(1, "NEW\nGAME"), take(2, "REBET"), take(3, "DEAL"), take(4, "EXCHANGE"), take(5, "FOLD"),
            take(7, "CALL")}};
}

TPanelArt WarPanelArt()
{
    constexpr int x = 197;
    constexpr int y = 515;
    // War draws its pictures and lays its hit map at the same point, and its buttons have their
    // own rectangles.
    return {x, y, x, y, 400, 62,
        {At(x + 40, y + 2, x + 160, y + 30, "GO TO WAR"), At(x + 162, y + 2, x + 240, y + 30, "DEAL"),
            At(x + 242, y + 2, x + 360, y + 30, "SURRENDER"),
            At(x + 100, y + 33, x + 206, y + 58, "NEW GAME"), At(x + 208, y + 33, x + 316, y + 58, "REBET")}};
}

} // namespace korvella
