// Screen type 4 of the main window: the Caribbean poker table over the client's host.
#pragma once

#include "shell/GameScreen.h"

namespace korvella
{

class TMForm;

// The entry the controller runs for Caribbean poker. The table and its host live as long as the
// returned handlers; the window outlives them.
TGameScreen MakeCaribbeanScreen(TMForm& form);

} // namespace korvella
