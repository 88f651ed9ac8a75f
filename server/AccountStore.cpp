// SQLite-backed accounts: schema, lookups and transactional balance changes.
#include "server/AccountStore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace korvella
{

namespace
{

constexpr int kSchemaVersion = 1;
constexpr std::size_t kMaxNameLength = 64;
constexpr int kBusyTimeoutMs = 5000;

// Column types and statements kept to what SQLite and PostgreSQL both read alike. Ids are given explicitly
// (the next free one inside the write transaction) instead of relying on either engine's own counters.
constexpr const char* kSchema = R"sql(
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
    PRIMARY KEY (account_id, game)
);
)sql";

std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Bind(sqlite3_stmt* statement, int index, std::string_view text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

} // namespace

void AccountStore::StatementDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}
void AccountStore::DatabaseDeleter::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

AccountStore::AccountStore(const std::string& storePath)
    : path(storePath)
{
    const bool existed = path != ":memory:" && std::filesystem::exists(path);
    sqlite3* opened = nullptr;
    const int rc
        = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database.reset(opened);
    if (rc != SQLITE_OK)
        Fail("cannot open the account store");
    // The store holds password hashes: readable by the server's user only.
    if (!existed && path != ":memory:") {
        std::error_code ignored;
        std::filesystem::permissions(path,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::perm_options::replace, ignored);
    }
    sqlite3_busy_timeout(database.get(), kBusyTimeoutMs);
    // WAL lets the operator add accounts while the server runs; FULL sync because these rows are money.
    if (path != ":memory:")
        Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=FULL");
    Execute("PRAGMA foreign_keys=ON");
    Execute("BEGIN IMMEDIATE");
    try {
        Execute(kSchema);
        auto version = Prepare("SELECT version FROM schema_version");
        if (sqlite3_step(version.get()) == SQLITE_ROW) {
            if (sqlite3_column_int(version.get(), 0) != kSchemaVersion)
                throw StoreError(path + ": the account store was written by a newer server");
        } else {
            Execute("INSERT INTO schema_version (version) VALUES (1)");
        }
        version.reset();
        Execute("COMMIT");
    } catch (...) {
        sqlite3_exec(database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    balanceQuery = Prepare("SELECT balance FROM accounts WHERE id = ?");
}

AccountStore::~AccountStore() = default;

void AccountStore::Fail(std::string_view what)
{
    throw StoreError(path + ": " + std::string(what) + " (" + sqlite3_errmsg(database.get()) + ")");
}

AccountStore::Statement AccountStore::Prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail("cannot prepare a query");
    return Statement(statement);
}

void AccountStore::Execute(const char* sql)
{
    if (sqlite3_exec(database.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("query failed");
}

bool AccountStore::IsValidName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameLength || name.front() == ' ' || name.back() == ' ')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F && c != ':';
    });
}

std::int64_t AccountStore::CreateAccount(std::string_view name, std::string_view passwordHash, Amount balance)
{
    if (!IsValidName(name))
        throw StoreError("invalid account name \"" + std::string(name)
            + "\": use 1 to 64 printable characters, no \":\", no leading or trailing spaces");
    if (balance < 0)
        throw StoreError("an account cannot start with a negative balance");

    Execute("BEGIN IMMEDIATE");
    try {
        auto insert
            = Prepare("INSERT INTO accounts (id, name, display_name, password_hash, balance, created_at) "
                      "VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM accounts), ?, ?, ?, ?, ?)");
        Bind(insert.get(), 1, name);
        Bind(insert.get(), 2, name);
        Bind(insert.get(), 3, passwordHash);
        sqlite3_bind_int64(insert.get(), 4, balance);
        sqlite3_bind_int64(insert.get(), 5, UnixNow());
        const int rc = sqlite3_step(insert.get());
        if (rc == SQLITE_CONSTRAINT)
            throw StoreError("account \"" + std::string(name) + "\" already exists");
        if (rc != SQLITE_DONE)
            Fail("cannot add account \"" + std::string(name) + "\"");
        insert.reset();

        auto idQuery = Prepare("SELECT id FROM accounts WHERE name = ?");
        Bind(idQuery.get(), 1, name);
        if (sqlite3_step(idQuery.get()) != SQLITE_ROW)
            Fail("account vanished while being added");
        const std::int64_t accountId = sqlite3_column_int64(idQuery.get(), 0);
        idQuery.reset();

        // The opening balance enters the ledger like any other change, so ledger and balance always agree.
        auto ledger
            = Prepare("INSERT INTO ledger (id, account_id, delta, balance_after, reason, created_at) "
                      "VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM ledger), ?, ?, ?, 'opening', ?)");
        sqlite3_bind_int64(ledger.get(), 1, accountId);
        sqlite3_bind_int64(ledger.get(), 2, balance);
        sqlite3_bind_int64(ledger.get(), 3, balance);
        sqlite3_bind_int64(ledger.get(), 4, UnixNow());
        if (sqlite3_step(ledger.get()) != SQLITE_DONE)
            Fail("cannot record the opening balance");
        ledger.reset();
        Execute("COMMIT");
        return accountId;
    } catch (...) {
        sqlite3_exec(database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<AccountRecord> AccountStore::FindAccount(std::string_view name)
{
    auto query
        = Prepare("SELECT id, name, display_name, password_hash, balance FROM accounts WHERE name = ?");
    Bind(query.get(), 1, name);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        Fail("cannot look up an account");
    return AccountRecord {sqlite3_column_int64(query.get(), 0), ColumnText(query.get(), 1),
        ColumnText(query.get(), 2), ColumnText(query.get(), 3), sqlite3_column_int64(query.get(), 4)};
}

std::optional<Amount> AccountStore::Balance(std::int64_t accountId)
{
    sqlite3_stmt* query = balanceQuery.get();
    sqlite3_reset(query);
    sqlite3_bind_int64(query, 1, accountId);
    const int rc = sqlite3_step(query);
    std::optional<Amount> balance;
    if (rc == SQLITE_ROW)
        balance = sqlite3_column_int64(query, 0);
    sqlite3_reset(query);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Fail("cannot read a balance");
    return balance;
}

AccountStore::ChangeResult AccountStore::ChangeBalance(
    std::int64_t accountId, Amount delta, std::string_view reason)
{
    return ChangeBalanceAndState(accountId, delta, reason, {}, {});
}

std::optional<std::string> AccountStore::GameState(std::int64_t accountId, std::string_view game)
{
    auto query = Prepare("SELECT state FROM game_rounds WHERE account_id = ? AND game = ?");
    sqlite3_bind_int64(query.get(), 1, accountId);
    Bind(query.get(), 2, game);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        Fail("cannot read a game round");
    return ColumnText(query.get(), 0);
}

AccountStore::ChangeResult AccountStore::ChangeBalanceAndState(std::int64_t accountId, Amount delta,
    std::string_view reason, std::string_view game, std::string_view state)
{
    Execute("BEGIN IMMEDIATE");
    try {
        auto read = Prepare("SELECT balance FROM accounts WHERE id = ?");
        sqlite3_bind_int64(read.get(), 1, accountId);
        if (sqlite3_step(read.get()) != SQLITE_ROW) {
            Execute("ROLLBACK");
            return ChangeResult::NoSuchAccount;
        }
        const Amount before = sqlite3_column_int64(read.get(), 0);
        read.reset();
        if (!game.empty())
            StoreGameState(accountId, game, state);
        if (delta == 0) {
            Execute("COMMIT");
            return ChangeResult::Applied;
        }
        Amount after = 0;
        if (__builtin_add_overflow(before, delta, &after) || after < 0) {
            Execute("ROLLBACK");
            return ChangeResult::InsufficientFunds;
        }

        auto update = Prepare("UPDATE accounts SET balance = ? WHERE id = ?");
        sqlite3_bind_int64(update.get(), 1, after);
        sqlite3_bind_int64(update.get(), 2, accountId);
        if (sqlite3_step(update.get()) != SQLITE_DONE)
            Fail("cannot change a balance");
        update.reset();

        auto ledger = Prepare("INSERT INTO ledger (id, account_id, delta, balance_after, reason, created_at) "
                              "VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM ledger), ?, ?, ?, ?, ?)");
        sqlite3_bind_int64(ledger.get(), 1, accountId);
        sqlite3_bind_int64(ledger.get(), 2, delta);
        sqlite3_bind_int64(ledger.get(), 3, after);
        Bind(ledger.get(), 4, reason.substr(0, kMaxNameLength));
        sqlite3_bind_int64(ledger.get(), 5, UnixNow());
        if (sqlite3_step(ledger.get()) != SQLITE_DONE)
            Fail("cannot record a balance change");
        ledger.reset();
        Execute("COMMIT");
        return ChangeResult::Applied;
    } catch (...) {
        sqlite3_exec(database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void AccountStore::StoreGameState(std::int64_t accountId, std::string_view game, std::string_view state)
{
    auto erase = Prepare("DELETE FROM game_rounds WHERE account_id = ? AND game = ?");
    sqlite3_bind_int64(erase.get(), 1, accountId);
    Bind(erase.get(), 2, game);
    if (sqlite3_step(erase.get()) != SQLITE_DONE)
        Fail("cannot replace a game round");
    if (state.empty())
        return;
    auto insert = Prepare("INSERT INTO game_rounds (account_id, game, state) VALUES (?, ?, ?)");
    sqlite3_bind_int64(insert.get(), 1, accountId);
    Bind(insert.get(), 2, game);
    Bind(insert.get(), 3, state);
    if (sqlite3_step(insert.get()) != SQLITE_DONE)
        Fail("cannot store a game round");
}

Amount AccountStore::LedgerTotal(std::int64_t accountId)
{
    auto query = Prepare("SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE account_id = ?");
    sqlite3_bind_int64(query.get(), 1, accountId);
    if (sqlite3_step(query.get()) != SQLITE_ROW)
        Fail("cannot sum the ledger");
    return sqlite3_column_int64(query.get(), 0);
}

} // namespace korvella
