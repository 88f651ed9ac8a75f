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
    std::uint32_t ConnectTimeoutMs = 60000;
    std::uint32_t PingIntervalMs = 60000;
    std::uint32_t ReconnectIntervalMs = 1000;
};

} // namespace korvella
