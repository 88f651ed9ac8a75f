// The client's one global archive reader, on the running executable.
#pragma once

#include "archive/DataStream.h"

#include <string>

namespace korvella
{

// The full path of the running executable (on Linux, where /proc/self/exe points).
std::string ProgramImagePath();

// The global reader. It starts closed: start-up calls OpenArchive("") on it once and shows a
// message box and exits when that throws, so no screen ever meets a closed reader.
TDataStream& ProgramArchive();

} // namespace korvella
