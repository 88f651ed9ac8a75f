// Which store the server keeps its accounts in, as its settings name it, and opening that store.
#pragma once

#include "server/AccountStore.h"
#include "server/ServerFiles.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

struct StoreLocation {
    enum class Engine { Sqlite, Postgresql };

    // The embedded SQLite file of the data folder unless the settings say otherwise.
    Engine Kind = Engine::Sqlite;
    // For PostgreSQL, the connection address as libpq reads it ("postgresql://user@host/db?host=/socket").
    std::string Address;
    // For PostgreSQL, the most connections one process keeps (each opened when first needed, so a
    // command-line tool opens one): a serving process commits that many batches of commands at once.
    static constexpr std::size_t kDefaultConnections = 4;
    std::size_t Connections = kDefaultConnections;

    // Only one server process may serve an embedded store; any number may share a database server.
    bool Shared() const { return Kind != Engine::Sqlite; }
    // What messages may show of the location: never the address, which may carry a password.
    std::string Describe(const ServerFiles& files) const;
};

// "sqlite", or a PostgreSQL address starting "postgresql://" or "postgres://"; nothing for anything else.
std::optional<StoreLocation> ParseStoreLocation(std::string_view setting);

// Opens (creating or upgrading its tables) the store at location; throws StoreError naming what failed.
std::unique_ptr<AccountStore> OpenAccountStore(const StoreLocation& location, const ServerFiles& files);

} // namespace korvella
