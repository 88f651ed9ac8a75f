// Reading the store setting and opening the store it names.
#include "server/StoreLocation.h"

#include "server/PostgresAccountStore.h"
#include "server/SqliteAccountStore.h"

namespace korvella
{

std::string StoreLocation::Describe(const ServerFiles& files) const
{
    return Kind == Engine::Sqlite ? files.Store().string() : std::string("the PostgreSQL store");
}

std::optional<StoreLocation> ParseStoreLocation(std::string_view setting)
{
    // "sqlite" gives a default StoreLocation: Engine::Sqlite, an empty Address and
    // kDefaultConnections.
    if (setting == "sqlite")
        return StoreLocation {};
    for (const std::string_view scheme : {"postgresql://", "postgres://"})
        if (setting.starts_with(scheme))
            return StoreLocation {StoreLocation::Engine::Postgresql, std::string(setting)};
    return std::nullopt;
}

std::unique_ptr<AccountStore> OpenAccountStore(const StoreLocation& location, const ServerFiles& files)
{
    if (location.Kind == StoreLocation::Engine::Postgresql)
        return std::make_unique<PostgresAccountStore>(location.Address, location.Connections);
    // Address and Connections go unused here: the SQLite store opens the data folder's store file
    // with its default busy wait and log limits.
    return std::make_unique<SqliteAccountStore>(files.Store().string());
}

} // namespace korvella
