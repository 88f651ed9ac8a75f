// The card tables' pacing: a busy wait on the tick count.
#pragma once

#include <cstdint>

namespace korvella
{

// Spins on the system tick count until `ms` milliseconds have passed. Window messages are not
// processed meanwhile: animations and button timing hold the screen still on purpose.
void WaitMs(std::uint32_t ms);

} // namespace korvella
