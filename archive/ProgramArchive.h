// The client's one global archive reader, on the running executable.
#pragma once

#include "archive/DataStream.h"

#include <string>

namespace korvella
{

// The full path of the running executable (on Linux, where /proc/self/exe points).
std::string ProgramImagePath();

// The client's reader, created by start-up (app/Startup.cpp) and opened on the running
// executable before the main procedure; a message box ends the program when that fails, so
// no screen ever meets a closed reader. Null outside start-up's lifetime.
extern TDataStream* DataStream;

} // namespace korvella
