// The settings of the server connection, as the settings file hands them in.
#pragma once

#include <cstdint>
#include <string>

namespace korvella
{

struct InetSettings {
    std::string Host = "localhost";
    std::uint16_t Port = 1005;
    // PEM file of the roots the server's certificate must chain to; empty: the system's store.
    std::string CaBundle;
    // All in milliseconds. A connection attempt (and a stalled send) may take ConnectTimeout;
    // the keep-alive "ping" goes out every PingInterval (0: never); after a lost connection the
    // first attempt follows after ReconnectInterval (0: none), and each failed one waits longer,
    // doubling with some jitter up to ReconnectMaxInterval, until one succeeds.
    std::uint32_t ConnectTimeout = 60000;
    std::uint32_t PingInterval = 60000;
    std::uint32_t ReconnectInterval = 1000;
    std::uint32_t ReconnectMaxInterval = 4000;
};

} // namespace korvella
