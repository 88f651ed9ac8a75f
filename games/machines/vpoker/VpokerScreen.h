// Screen type 7 of the main window: the video poker machine over the running client.
#pragma once

#include "shell/GameScreen.h"

namespace korvella
{

class TMForm;

// The entry the controller runs for video poker. The window outlives the returned handlers; the machine
// and its host live as long as they do.
TGameScreen MakeVpokerScreen(TMForm& form);

} // namespace korvella
