// Screen type 6 of the main window: the blackjack table over the client's host.
#pragma once

#include "shell/GameScreen.h"

namespace korvella
{

class TMForm;

// The entry the controller runs for blackjack. The table and its host live as long as the returned
// handlers; the window outlives them.
TGameScreen MakeBlackjackScreen(TMForm& form);

} // namespace korvella
