// Playing the lobby's sounds through the sound set.
#include "lobby/LobbySounds.h"

#include "archive/ArchiveError.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

namespace korvella
{

std::uint32_t PlayLobbySound(std::string_view name, int mode)
{
    if (!Sounds)
        return 0;
    try {
        return Sounds->GetSound(name).Play(mode);
    } catch (const ArchiveError&) {
        // A sound the archive lacks is silence, not a reason to stop the screen.
        return 0;
    }
}

bool LobbySoundPlaying(std::uint32_t playback)
{
    return Sounds && playback != 0 && Sounds->Output().IsActive(playback);
}

void StopLobbySound(std::string_view name)
{
    if (!Sounds)
        return;
    try {
        Sounds->GetSound(name).Stop();
    } catch (const ArchiveError&) {
        // Nothing of it can be playing.
    }
}

} // namespace korvella
