// The lobby's sounds, played through the program's sound set when there is one.
#pragma once

#include "archive/names/SoundNames.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvella
{

// Plays `name` (mode 0 once, 1 looping, 2 once and wait) at its class's volume. A missing sound
// set or sound plays nothing: the lobby never stops for a sound.
// Returns the playback, 0 when nothing plays.
std::uint32_t PlayLobbySound(std::string_view name, int mode);
// Whether a playback PlayLobbySound returned is still sounding.
bool LobbySoundPlaying(std::uint32_t playback);
void StopLobbySound(std::string_view name);

// The title's background music.
inline const std::string kTitleMusic = SoundNames::MusicLoop(0);

} // namespace korvella
