// Screen type 8 of the main window: the slot machine and its 3D reels wired to the window, the server link,
// the sound set, the fonts module and the player's settings.
#pragma once

#include "shell/GameScreen.h"

namespace korvella
{

class TMForm;

// The entry the controller runs for the slot machine. Machine and reels live as long as the returned
// handlers.
TGameScreen MakeSlotScreen(TMForm& form);

} // namespace korvella
