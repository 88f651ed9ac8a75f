// Where each table's buttons lie and what they say: the button pictures, the hit maps and the
// slots printed on the tables are all drawn from these rectangles.
#pragma once

#include <string>
#include <vector>

namespace korvella
{

struct TPanelButton {
    // Screen rectangle, left/top inclusive, right/bottom exclusive.
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    std::string Caption; // "\n" breaks a caption over two lines
};

struct TPanelArt {
    int DrawX = 0; // where the game draws the pictures
    int DrawY = 0;
    int HitX = 0; // where it lays the hit map
    int HitY = 0;
    int Width = 0; // picture size
    int Height = 0;
    std::vector<TPanelButton> Buttons; // in button order
};

// Blackjack: eight buttons in three columns between a tall button on each side.
TPanelArt BlackjackPanelArt();
// Caribbean poker: six buttons lying on blackjack's regions (it hit-tests with blackjack's map).
TPanelArt CaribbeanPanelArt();
// War: three buttons above, two below.
TPanelArt WarPanelArt();

} // namespace korvella
