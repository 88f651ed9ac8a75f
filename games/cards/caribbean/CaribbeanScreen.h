// Screen type 4 of the main window: the Caribbean poker table wired to the window, the server link,
// the sound set, the fonts module, the language table and the player's settings.
#pragma once

#include "app/GameScreen.h"

#include <cstdint>

namespace korvella
{

class TMForm;

inline constexpr std::uint8_t kCaribbeanScreen = 4;

// The entry the controller runs for Caribbean poker. The table lives as long as the returned handlers.
TGameScreen MakeCaribbeanScreen(TMForm& form);

} // namespace korvella
