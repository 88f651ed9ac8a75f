// Screen type 7 of the main window: the video poker machine over the running client.
#pragma once

#include "app/GameScreen.h"

#include <cstdint>

namespace korvella
{

class TMForm;

inline constexpr std::uint8_t kVpokerScreen = 7;

// The entry the controller runs for video poker. The window outlives the returned handlers; the machine
// and its host live as long as they do.
TGameScreen MakeVpokerScreen(TMForm& form);

} // namespace korvella
