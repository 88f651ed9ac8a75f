// PostgreSQL-backed accounts through libpq: the shared tables, prepared statements and one function per
// round step, so a step is one round trip and never leaves half of itself behind.
#include "server/PostgresAccountStore.h"

#include "server/StoreSchema.h"

#include <chrono>
#include <libpq-fe.h>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

constexpr std::size_t kMaxReasonLength = 64;
// Any number that stays the same: two processes setting up one database take turns on it.
constexpr const char* kSchemaLockKey = "7400321";

// What PostgreSQL needs beyond the shared tables: counters for the ids, and a round's step with its money
// as one function. Every writer locks the account's row before anything else, so what it checks stays true
// until it commits, and it writes only after every check passed. Results: 0 applied, 1 no such account,
// 2 not enough money, 3 the round changed since it was read.
constexpr const char* kEngineObjects = R"sql(
CREATE SEQUENCE IF NOT EXISTS account_ids;
CREATE SEQUENCE IF NOT EXISTS ledger_ids;
CREATE OR REPLACE FUNCTION korvella_step(p_account BIGINT, p_game VARCHAR, p_loaded BIGINT, p_state TEXT,
    p_write_round BOOLEAN, p_delta BIGINT, p_reason VARCHAR, p_now BIGINT) RETURNS INTEGER AS $$
DECLARE
    before BIGINT;
    stored BIGINT;
BEGIN
    SELECT balance INTO before FROM accounts WHERE id = p_account FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 1;
    END IF;
    IF p_write_round THEN
        SELECT version INTO stored FROM game_rounds WHERE account_id = p_account AND game = p_game;
        IF COALESCE(stored, 0) <> p_loaded THEN
            RETURN 3;
        END IF;
    END IF;
    IF (p_delta > 0 AND before > 9223372036854775807 - p_delta) OR before + p_delta < 0 THEN
        RETURN 2;
    END IF;
    IF p_write_round THEN
        -- The row stays when a round is forgotten (an empty state), so its version only ever grows.
        IF stored IS NULL THEN
            INSERT INTO game_rounds (account_id, game, state, version) VALUES (p_account, p_game, p_state, 1);
        ELSE
            UPDATE game_rounds SET state = p_state, version = version + 1
                WHERE account_id = p_account AND game = p_game;
        END IF;
    END IF;
    IF p_delta <> 0 THEN
        UPDATE accounts SET balance = before + p_delta WHERE id = p_account;
        INSERT INTO ledger (id, account_id, delta, balance_after, reason, created_at)
            VALUES (nextval('ledger_ids'), p_account, p_delta, before + p_delta, p_reason, p_now);
    END IF;
    RETURN 0;
END
$$ LANGUAGE plpgsql;
)sql";

struct PreparedStatement {
    const char* Name;
    const char* Sql;
};

constexpr PreparedStatement kStatements[] = {
    {"step", "SELECT korvella_step($1, $2, $3, $4, $5, $6, $7, $8)"},
    {"find", "SELECT id, name, display_name, password_hash, balance FROM accounts WHERE name = $1"},
    {"balance", "SELECT balance FROM accounts WHERE id = $1"},
    {"round", "SELECT state, version FROM game_rounds WHERE account_id = $1 AND game = $2"},
    {"ledger_total", "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE account_id = $1"},
    {"ledger_recent",
        "SELECT created_at, delta, balance_after, reason FROM ledger WHERE account_id = $1 "
        "ORDER BY id DESC LIMIT $2"},
};

std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Text(const PGresult* result, int row, int column)
{
    return std::string(
        PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

std::int64_t Number(const PGresult* result, int row, int column)
{
    return std::stoll(PQgetvalue(result, row, column));
}

void IgnoreNotice(void*, const char*) { }

} // namespace

void PostgresAccountStore::ResultDeleter::operator()(pg_result* result) const
{
    PQclear(result);
}

void PostgresAccountStore::ConnectionDeleter::operator()(pg_conn* openConnection) const
{
    PQfinish(openConnection);
}

PostgresAccountStore::PostgresAccountStore(std::string storeAddress)
    : address(std::move(storeAddress))
{
    Connect();
}

PostgresAccountStore::~PostgresAccountStore() = default;

void PostgresAccountStore::Connect()
{
    connection.reset(PQconnectdb(address.c_str()));
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK)
        Fail("cannot connect");
    // "Already exists, skipping" and the like are not for the operator's terminal.
    PQsetNoticeProcessor(connection.get(), IgnoreNotice, nullptr);
    // A reply means the money is on disk, whatever the database's default says.
    Execute("SET synchronous_commit TO on");
    CreateOrUpgradeSchema();
    for (const auto& statement : kStatements) {
        const Result prepared(PQprepare(connection.get(), statement.Name, statement.Sql, 0, nullptr));
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            Fail("cannot prepare a query");
    }
}

void PostgresAccountStore::EnsureConnected()
{
    if (!batchOpen && PQstatus(connection.get()) != CONNECTION_OK)
        Connect();
}

void PostgresAccountStore::CreateOrUpgradeSchema()
{
    Execute("BEGIN");
    Run((std::string("SELECT pg_advisory_xact_lock(") + kSchemaLockKey + ")").c_str(), {}, true);
    Execute(kStoreTables);
    const Result version = Run("SELECT version FROM schema_version", {}, true);
    if (PQntuples(version.get()) == 0) {
        Execute(("INSERT INTO schema_version (version) VALUES (" + std::to_string(kStoreSchemaVersion) + ")")
                    .c_str());
    } else {
        const auto found = Number(version.get(), 0, 0);
        if (found > kStoreSchemaVersion) {
            Execute("ROLLBACK");
            throw StoreError("the PostgreSQL store was written by a newer server");
        }
        for (const SchemaUpgrade& upgrade : StoreUpgrades())
            if (upgrade.Version > found)
                Execute(upgrade.Sql);
        if (found < kStoreSchemaVersion)
            Execute(("UPDATE schema_version SET version = " + std::to_string(kStoreSchemaVersion)).c_str());
    }
    Execute(kEngineObjects);
    Execute("COMMIT");
}

void PostgresAccountStore::Fail(std::string_view what)
{
    if (batchOpen)
        batchBroken = true;
    const char* reason = connection ? PQerrorMessage(connection.get()) : "out of memory";
    std::string text = reason;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    throw StoreError("the PostgreSQL store: " + std::string(what) + " (" + text + ")");
}

PostgresAccountStore::Result PostgresAccountStore::Run(
    const char* sql, std::initializer_list<std::string_view> parameters, bool rows)
{
    // libpq wants each value ended by a zero byte.
    std::vector<std::string> values(parameters.begin(), parameters.end());
    std::vector<const char*> pointers;
    for (const auto& value : values)
        pointers.push_back(value.c_str());
    bool prepared = false;
    for (const auto& statement : kStatements)
        prepared = prepared || std::string_view(sql) == statement.Name;
    const int count = static_cast<int>(pointers.size());
    Result result(prepared
            ? PQexecPrepared(connection.get(), sql, count, pointers.data(), nullptr, nullptr, 0)
            : (count == 0 ? PQexec(connection.get(), sql)
                          : PQexecParams(
                              connection.get(), sql, count, nullptr, pointers.data(), nullptr, nullptr, 0)));
    const auto status = PQresultStatus(result.get());
    if (status != (rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK)) {
        // A statement that failed outside a batch may have left a transaction of ours open.
        if (!batchOpen && PQtransactionStatus(connection.get()) == PQTRANS_INERROR)
            PQclear(PQexec(connection.get(), "ROLLBACK"));
        Fail("query failed");
    }
    return result;
}

std::int64_t PostgresAccountStore::CreateAccount(
    std::string_view name, std::string_view passwordHash, Amount balance)
{
    if (!IsValidName(name))
        throw StoreError("invalid account name \"" + std::string(name)
            + "\": use 1 to 64 printable characters, no \":\", no leading or trailing spaces");
    if (balance < 0 || balance > kMaxBalance)
        throw StoreError("an account must start with a balance from 0 to 100000000000000.00");

    const std::lock_guard lock(turn);
    EnsureConnected();
    const bool own = !batchOpen;
    if (own)
        Execute("BEGIN");
    const std::string now = std::to_string(UnixNow());
    const std::string opening = std::to_string(balance);
    const Result inserted
        = Run("INSERT INTO accounts (id, name, display_name, password_hash, balance, created_at) "
              "VALUES (nextval('account_ids'), $1, $1, $2, $3, $4) "
              "ON CONFLICT (name) DO NOTHING RETURNING id",
            {name, passwordHash, opening, now}, true);
    if (PQntuples(inserted.get()) == 0) {
        if (own)
            Execute("ROLLBACK");
        throw StoreError("account \"" + std::string(name) + "\" already exists");
    }
    const std::string accountId = Text(inserted.get(), 0, 0);
    // The opening balance enters the ledger like any other change, so ledger and balance always agree.
    Run("INSERT INTO ledger (id, account_id, delta, balance_after, reason, created_at) "
        "VALUES (nextval('ledger_ids'), $1, $2, $2, 'opening', $3)",
        {accountId, opening, now}, false);
    if (own)
        Execute("COMMIT");
    return std::stoll(accountId);
}

std::optional<AccountRecord> PostgresAccountStore::FindAccount(std::string_view name)
{
    const std::lock_guard lock(turn);
    EnsureConnected();
    const Result found = Run("find", {name}, true);
    if (PQntuples(found.get()) == 0)
        return std::nullopt;
    return AccountRecord {Number(found.get(), 0, 0), Text(found.get(), 0, 1), Text(found.get(), 0, 2),
        Text(found.get(), 0, 3), Number(found.get(), 0, 4)};
}

std::optional<Amount> PostgresAccountStore::Balance(std::int64_t accountId)
{
    const std::lock_guard lock(turn);
    EnsureConnected();
    const Result found = Run("balance", {std::to_string(accountId)}, true);
    if (PQntuples(found.get()) == 0)
        return std::nullopt;
    return Number(found.get(), 0, 0);
}

AccountStore::ChangeResult PostgresAccountStore::ChangeBalance(
    std::int64_t accountId, Amount delta, std::string_view reason)
{
    return Step(accountId, "", 0, "", false, delta, reason);
}

StoredRound PostgresAccountStore::LoadRound(std::int64_t accountId, std::string_view game)
{
    const std::lock_guard lock(turn);
    EnsureConnected();
    const Result found = Run("round", {std::to_string(accountId), game}, true);
    if (PQntuples(found.get()) == 0)
        return {};
    return {Text(found.get(), 0, 0), Number(found.get(), 0, 1)};
}

AccountStore::ChangeResult PostgresAccountStore::CommitRound(std::int64_t accountId, std::string_view game,
    std::int64_t loadedVersion, std::string_view state, Amount delta, std::string_view reason)
{
    return Step(accountId, game, loadedVersion, state, true, delta, reason);
}

AccountStore::ChangeResult PostgresAccountStore::Step(std::int64_t accountId, std::string_view game,
    std::int64_t loadedVersion, std::string_view state, bool writeRound, Amount delta,
    std::string_view reason)
{
    const std::lock_guard lock(turn);
    EnsureConnected();
    const Result outcome = Run("step",
        {std::to_string(accountId), game, std::to_string(loadedVersion), state, writeRound ? "t" : "f",
            std::to_string(delta), reason.substr(0, kMaxReasonLength), std::to_string(UnixNow())},
        true);
    switch (Number(outcome.get(), 0, 0)) {
    case 0:
        return ChangeResult::Applied;
    case 1:
        return ChangeResult::NoSuchAccount;
    case 2:
        return ChangeResult::InsufficientFunds;
    default:
        return ChangeResult::RoundChanged;
    }
}

Amount PostgresAccountStore::LedgerTotal(std::int64_t accountId)
{
    const std::lock_guard lock(turn);
    EnsureConnected();
    const Result total = Run("ledger_total", {std::to_string(accountId)}, true);
    return Number(total.get(), 0, 0);
}

std::vector<LedgerEntry> PostgresAccountStore::RecentLedger(std::int64_t accountId, std::size_t count)
{
    const std::lock_guard lock(turn);
    EnsureConnected();
    const Result rows = Run("ledger_recent", {std::to_string(accountId), std::to_string(count)}, true);
    std::vector<LedgerEntry> entries;
    for (int row = 0; row < PQntuples(rows.get()); ++row)
        entries.push_back({Number(rows.get(), row, 0), Number(rows.get(), row, 1), Number(rows.get(), row, 2),
            Text(rows.get(), row, 3)});
    return entries;
}

bool PostgresAccountStore::InOneCommit(const std::function<void()>& work)
{
    const std::lock_guard lock(turn);
    if (batchOpen) {
        work();
        return true;
    }
    EnsureConnected();
    Execute("BEGIN");
    batchOpen = true;
    batchBroken = false;
    try {
        work();
    } catch (...) {
        batchOpen = false;
        PQclear(PQexec(connection.get(), "ROLLBACK"));
        throw;
    }
    batchOpen = false;
    if (batchBroken) {
        PQclear(PQexec(connection.get(), "ROLLBACK"));
        return false;
    }
    // A transaction PostgreSQL had to abort answers COMMIT with ROLLBACK.
    const Result committed = Run("COMMIT", {}, false);
    if (std::string_view(PQcmdStatus(committed.get())) != "COMMIT")
        throw StoreError("the PostgreSQL store: a batch of commands was rolled back");
    return true;
}

} // namespace korvella
