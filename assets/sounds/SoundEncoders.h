// The file form the sounds are stored in: OGG Vorbis.
#pragma once

#include "assets/sounds/Pcm.h"

#include <cstdint>
#include <vector>

namespace korvella
{

// OGG Vorbis, mono, variable bit rate at `quality` (-0.1..1). The stream's serial number is
// fixed so the same sound always gives the same bytes.
std::vector<std::uint8_t> EncodeOgg(const TPcm& pcm, float quality);

} // namespace korvella
