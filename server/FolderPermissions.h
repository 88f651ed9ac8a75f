// The data folder and its secrets are the server's user's alone.
#pragma once

#include "server/ServerFiles.h"

namespace korvella
{

// Creates the folder (and missing parents) with access for its owner only, whatever the umask; a folder
// that exists already is left as it is.
void CreatePrivateFolder(const std::filesystem::path& folder);

// Throws std::runtime_error, naming the file and the command that mends it, when the server's key, the
// store, the round key or the settings (which may hold a database password) can be read or written by anyone
// but the owner.
void RequirePrivateFiles(const ServerFiles& files);

} // namespace korvella
