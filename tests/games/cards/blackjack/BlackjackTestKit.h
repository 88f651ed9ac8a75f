// What the blackjack table tests share: its made-up pictures with a hit map at the real probe
// points, a quiet table context over headless surfaces, and pressing a panel button.
#pragma once

#include "games/cards/BlackJack.h"
#include "games/cards/TCardTableContext.h"
#include "games/cards/TableLayout.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/Surface.h"

#include <map>
#include <string>

namespace korvella::testing
{

using TPictureMap = std::map<std::string, platform::Bitmap32, std::less<>>;

// The synthetic card table pictures, with the table's hit map giving each button its own colour at
// its probe point.
TPictureMap TablePictures(const TTableLayout& layout);
TPictureMap BlackjackTablePictures();

// Felt-green background, copied onto the screen.
void LayFelt(platform::Surface& screen, platform::Surface& background);

// A context that draws on `screen` over `background`, reads `pictures`, and is otherwise silent and
// instant: no sound, no waits, no fades, full animation speed. Tests set what they watch.
TCardTableContext QuietTableContext(
    platform::Surface& screen, platform::Surface& background, const TPictureMap& pictures);

// Moves onto panel button `button` (1-based) at its probe point and presses it.
void PressButton(TBlackJack& game, int button);

} // namespace korvella::testing
