// The tables of the account store and the steps that bring an older store up to date, shared by every
// engine the server can keep its accounts in.
#pragma once

#include <span>

namespace korvella
{

// The version a store written by this server carries in its schema_version table.
inline constexpr int kStoreSchemaVersion = 2;

// The tables as of kStoreSchemaVersion, for a new store; safe to run on an existing one. Column types and
// statements are kept to what SQLite and PostgreSQL both read alike.
extern const char* const kStoreTables;

// One step from the version before to Version.
struct SchemaUpgrade {
    int Version;
    const char* Sql;
};

// The steps in order; a store at version v runs every step whose Version is above v.
std::span<const SchemaUpgrade> StoreUpgrades();

} // namespace korvella
