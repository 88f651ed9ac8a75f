// What the blackjack table tests share: its made-up pictures with a hit map at the real probe
// points, a quiet host over headless surfaces, and pressing a panel button.
#pragma once

#include "games/cards/TableLayout.h"
#include "games/cards/blackjack/BlackJack.h"
#include "games/host/TNullGameHost.h"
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

// Makes `host` draw on `screen` over a felt `background` with the synthetic pictures, logged in, at
// full animation speed. Tests set what they watch.
void SetUpQuietHost(TNullGameHost& host, platform::Surface& screen, platform::Surface& background);

// Moves onto panel button `button` (1-based) at its probe point and presses it.
void PressButton(TBlackJack& game, int button);

} // namespace korvella::testing
