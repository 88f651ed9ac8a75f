// The sound effects, synthesised: card table, roulette ball, slot machine, video poker, title.
#pragma once

#include "assets/sounds/Pcm.h"

#include <string_view>

namespace korvella
{

// The effect of sound name `name` ("e_card", "e_roll1", ...), normalised to its level.
// Throws std::invalid_argument for a name that is no effect.
TPcm MakeEffect(std::string_view name);

} // namespace korvella
