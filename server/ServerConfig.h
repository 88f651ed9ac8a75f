// The settings a game server runs with.
#pragma once

#include "server/LoginLimiter.h"
#include "server/PasswordHasher.h"
#include "server/ServerFiles.h"
#include "server/SlotReels.h"
#include "server/StoreLocation.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace korvella
{

struct ServerConfig {
    static constexpr std::uint16_t kDefaultPort = 1005;
    static constexpr std::int64_t kDefaultNewestBuild = 1003;

    ServerFiles Files;
    // Where the accounts are: the data folder's SQLite file unless the settings name a PostgreSQL server.
    StoreLocation Store;
    std::string BindAddress = "0.0.0.0";
    // 0 lets the system pick a free port (tests, benchmarks); Server::Port tells which.
    std::uint16_t Port = kDefaultPort;
    std::int64_t NewestBuild = kDefaultNewestBuild;
    std::size_t MaxSessions = 10000;
    // Sessions one address may hold at once; players behind one router share it.
    std::size_t MaxSessionsPerAddress = 64;
    std::chrono::seconds HandshakeTimeout {10};
    std::chrono::seconds FirstLineTimeout {70};
    std::chrono::seconds IdleTimeout {180};
    std::chrono::seconds WriteTimeout {30};
    LoginLimiter::Limits LoginLimits;
    // Cost of the decoy hash checked for unknown names; it should match the cost real accounts use.
    PasswordHasher::Cost DecoyCost = PasswordHasher::StandardCost();
    // Threads that check passwords, so a login never holds up other connections.
    std::size_t HashThreads = std::max(1u, std::thread::hardware_concurrency());
    // Store commands that may share one commit (1: every command commits on its own).
    std::size_t StoreBatch = 256;
    // The slot machine's target return in hundredths of a percent (docs/server.md).
    int SlotReturn = kDefaultSlotReturn;
    std::function<void(std::string_view)> Log;
};

} // namespace korvella
