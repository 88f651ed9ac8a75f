// The server tests' name for the one temporary folder all tests share.
#pragma once

#include "tests/base/TempFolder.h"

namespace korvella
{

using TempDir = TempFolder;

} // namespace korvella
