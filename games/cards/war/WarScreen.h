// Screen type 9 of the main window: the war table over the client's host.
#pragma once

#include "shell/GameScreen.h"

namespace korvella
{

class TMForm;

// The entry the controller runs for war. The table and its host live as long as the returned handlers;
// the window outlives them.
TGameScreen MakeWarScreen(TMForm& form);

} // namespace korvella
