// Screen type 5 of the main window: the roulette table and its 3D wheel wired to the window, the server
// link, the sound set, the fonts module, the language table and the player's settings.
#pragma once

#include "shell/GameScreen.h"

namespace korvella
{

class TMForm;

// The entry the controller runs for roulette. Table and wheel live as long as the returned handlers.
TGameScreen MakeRouletteScreen(TMForm& form);

} // namespace korvella
