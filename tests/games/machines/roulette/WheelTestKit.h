// The wheel's tests read the archive the build made, as the client does.
#pragma once

#include "archive/DataStream.h"
#include "games/machines/roulette/RouletteWheel.h"

namespace korvella
{

// The shared reader of the built archive (opened once).
TDataStream& BuiltArchive();
// A wheel host that reads entries and pictures from the built archive and records results.
TWheelHost ArchiveWheelHost(std::vector<int>* results);

} // namespace korvella
