// Screen type 6 of the main window: the blackjack table wired to the window, the server link, the
// sound set, the fonts module, the language table and the player's settings.
#pragma once

#include "app/GameScreen.h"

#include <cstdint>

namespace korvella
{

class TMForm;

inline constexpr std::uint8_t kBlackjackScreen = 6;

// The entry the controller runs for blackjack. The table lives as long as the returned handlers.
TGameScreen MakeBlackjackScreen(TMForm& form);

} // namespace korvella
