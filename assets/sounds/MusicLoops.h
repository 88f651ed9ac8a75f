// The six background music loops, composed in code: the title's and one for each game.
#pragma once

#include "assets/sounds/Pcm.h"

namespace korvella
{

inline constexpr int kMusicLoopCount = 6;

// Loop `index`: 0 title, 1 Caribbean poker, 2 roulette, 3 blackjack and war, 4 video poker,
// 5 slot machine. Every note's tail that runs past the end is folded back onto the start, so the
// loop plays on without a click. Throws std::invalid_argument for another index.
TPcm MakeMusicLoop(int index);

} // namespace korvella
