// The settings file of a data folder: which store the server keeps its accounts in.
#pragma once

#include "server/ServerFiles.h"
#include "server/SlotReels.h"
#include "server/StoreLocation.h"

#include <string_view>

namespace korvella
{

struct ServerSettings {
    StoreLocation Store;
    // The slot machine's target return in hundredths of a percent.
    int SlotReturn = kDefaultSlotReturn;
};

// Reads DATA/server.conf: "key=value" lines, blank lines and lines starting "#" skipped. The keys are
// "store" ("sqlite", or a PostgreSQL address) and "slot-return" (a percent from 85 to 99 with at most two
// decimals, "96.00"). A folder without the file has the defaults. Throws
// std::runtime_error naming the file and line at fault.
ServerSettings ReadServerSettings(const ServerFiles& files);

// Writes the file with the given store setting, readable by its owner only (an address may carry a
// password). Throws std::runtime_error naming the file when the setting is invalid or cannot be written.
void WriteServerSettings(const ServerFiles& files, std::string_view storeSetting);

} // namespace korvella
