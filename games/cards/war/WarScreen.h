// Screen type 9 of the main window: the war table wired to the window, the server link, the sound set,
// the fonts module, the language table and the player's settings.
#pragma once

#include "app/GameScreen.h"

#include <cstdint>

namespace korvella
{

class TMForm;

inline constexpr std::uint8_t kWarScreen = 9;

// The entry the controller runs for war. The table lives as long as the returned handlers.
TGameScreen MakeWarScreen(TMForm& form);

} // namespace korvella
