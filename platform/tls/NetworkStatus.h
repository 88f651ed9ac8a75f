// Whether the machine can reach a server at all: interfaces up, host on this machine.
#pragma once

#include <string>

namespace korvella::platform
{

// True when a network interface other than loopback is up and running with an address.
bool NonLoopbackInterfaceUp();

// True when `host` resolves to a loopback address (127.0.0.0/8 or ::1).
bool ResolvesToLoopback(const std::string& host);

} // namespace korvella::platform
