// The account store's tables and their upgrades, one text for SQLite and PostgreSQL alike.
#include "server/StoreSchema.h"

#include <array>

namespace korvella
{

// Ids are given by the store when it inserts (the next free one inside the write transaction on SQLite, a
// sequence on PostgreSQL), never by an engine's own column counter, so the tables read the same on both.
const char* const kStoreTables = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS accounts (
    id BIGINT PRIMARY KEY,
    name VARCHAR(64) NOT NULL UNIQUE,
    display_name VARCHAR(64) NOT NULL,
    password_hash VARCHAR(255) NOT NULL,
    balance BIGINT NOT NULL CHECK (balance >= 0),
    created_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS ledger (
    id BIGINT PRIMARY KEY,
    account_id BIGINT NOT NULL REFERENCES accounts (id),
    delta BIGINT NOT NULL,
    balance_after BIGINT NOT NULL,
    reason VARCHAR(64) NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_account ON ledger (account_id);
CREATE TABLE IF NOT EXISTS game_rounds (
    account_id BIGINT NOT NULL REFERENCES accounts (id),
    game VARCHAR(16) NOT NULL,
    state TEXT NOT NULL,
    version BIGINT NOT NULL DEFAULT 0,
    PRIMARY KEY (account_id, game)
);
)sql";

std::span<const SchemaUpgrade> StoreUpgrades()
{
    static constexpr std::array<SchemaUpgrade, 1> kUpgrades {{
        // Version 1 kept rounds without a version; their rows start at 0 like a round never written.
        {2, "ALTER TABLE game_rounds ADD COLUMN version BIGINT NOT NULL DEFAULT 0"},
    }};
    return kUpgrades;
}

} // namespace korvella
