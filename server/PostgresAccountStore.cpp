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

// Step cuts a reason to this many bytes before sending it, so every reason written through Step
// has at most 64 bytes.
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

// Each pooled connection prepares these when it opens. Run takes the prepared path when its sql
// equals one of these names, which is why the methods below pass "step" or "find" and not SQL
// text.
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

// Wall-clock seconds since the epoch, stored as created_at. Unlike steady_clock, it keeps its
// meaning across restarts and processes.
std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Takes the length from libpq rather than stopping at a zero byte, so the whole value is copied.
std::string Text(const PGresult* result, int row, int column)
{
    return std::string(
        PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

// Parses libpq's text form of an integer column: ids, balances, versions, sums and the result
// codes of korvella_step.
std::int64_t Number(const PGresult* result, int row, int column)
{
    return std::stoll(PQgetvalue(result, row, column));
}

} // namespace

// A limit of 0 becomes 1; otherwise Take's wait condition could never hold once idle is empty.
PostgresAccountStore::PostgresAccountStore(std::string storeAddress, std::size_t largestPool)
    : address(std::move(storeAddress))
    , limit(largestPool == 0 ? 1 : largestPool)
{
    // The tables and the function must exist before a connection can prepare statements over them.
    PostgresConnection setUp(address, {});
    // This set-up connection prepares no statements and closes when the constructor returns.
    // Pooled connections are opened later, by Take.
    CreateOrUpgradeSchema(setUp);
}

PostgresAccountStore::~PostgresAccountStore() = default;

void PostgresAccountStore::CreateOrUpgradeSchema(PostgresConnection& link)
{
    // Everything up to COMMIT is one transaction, so the advisory lock taken next is held until
    // COMMIT or ROLLBACK. A second process starting at the same time blocks at that lock until the
    // first has finished.
    link.Execute("BEGIN");
    link.Run((std::string("SELECT pg_advisory_xact_lock(") + kSchemaLockKey + ")").c_str(), {}, true);
    link.Execute(kStoreTables);
    // No row means the tables were only now created by kStoreTables, so the current version is
    // recorded and no upgrade runs.
    const auto version = link.Run("SELECT version FROM schema_version", {}, true);
    if (PQntuples(version.get()) == 0) {
        link.Execute(
            ("INSERT INTO schema_version (version) VALUES (" + std::to_string(kStoreSchemaVersion) + ")")
                .c_str());
    } else {
        const auto found = Number(version.get(), 0, 0);
        // Rolling back before throwing leaves a database from a newer server untouched.
        if (found > kStoreSchemaVersion) {
            link.Execute("ROLLBACK");
            throw StoreError("the PostgreSQL store was written by a newer server");
        }
        // Runs every upgrade newer than the stored version, in the order StoreUpgrades lists them;
        // for example, stored version 2 with upgrades 2, 3 and 4 runs 3 and then 4.
        for (const SchemaUpgrade& upgrade : StoreUpgrades())
            if (upgrade.Version > found)
                link.Execute(upgrade.Sql);
        if (found < kStoreSchemaVersion)
            link.Execute(
                ("UPDATE schema_version SET version = " + std::to_string(kStoreSchemaVersion)).c_str());
    }
    // The function is replaced on every start, after the tables exist, because its body refers to
    // accounts, game_rounds, ledger and ledger_ids.
    link.Execute(kEngineObjects);
    link.Execute("COMMIT");
}

// Blocks until a connection is idle or the pool may still grow. Idle connections are reused last
// in, first out, and connections being opened count against limit, so threads opening at the same
// time cannot pass it.
PostgresConnection* PostgresAccountStore::Take()
{
    std::unique_lock lock(poolMutex);
    freed.wait(lock, [this] { return !idle.empty() || connections.size() + beingOpened < limit; });
    if (!idle.empty()) {
        PostgresConnection* connection = idle.back();
        idle.pop_back();
        return connection;
    }
    // Opening takes a round trip or more; the others go on meanwhile.
    ++beingOpened;
    // Connecting takes a round trip or more, so the lock is dropped while it happens. beingOpened
    // keeps the slot reserved in the meantime.
    lock.unlock();
    std::unique_ptr<PostgresConnection> opened;
    try {
        opened = std::make_unique<PostgresConnection>(address, kStatements);
    } catch (...) {
        // A failed open gives back its reserved slot and wakes one waiter, which may now try to
        // open a connection of its own.
        lock.lock();
        --beingOpened;
        freed.notify_one();
        throw;
    }
    lock.lock();
    --beingOpened;
    // The pointed-to connection does not move when the vector grows, so the raw pointer stays
    // valid while the store lives.
    connections.push_back(std::move(opened));
    return connections.back().get();
}

// Notifies after unlocking, so a woken Take can take the mutex at once.
void PostgresAccountStore::GiveBack(PostgresConnection* connection)
{
    {
        const std::lock_guard lock(poolMutex);
        idle.push_back(connection);
    }
    freed.notify_one();
}

// A thread with a batch open gets that batch's connection, so every store call inside
// InOneCommit's work runs in one transaction. borrowed stops this lease from giving the connection
// back.
PostgresAccountStore::Lease::Lease(PostgresAccountStore& owner)
    : store(owner)
{
    {
        const std::lock_guard lock(store.poolMutex);
        for (const auto& [thread, held] : store.batches)
            if (thread == std::this_thread::get_id()) {
                connection = held;
                borrowed = true;
                return;
            }
    }
    connection = store.Take();
    try {
        // A connection that cannot be reopened still goes back to idle, and whoever takes it next
        // tries again.
        connection->ReopenIfLost();
    } catch (...) {
        store.GiveBack(connection);
        throw;
    }
}

PostgresAccountStore::Lease::~Lease()
{
    if (borrowed)
        return;
    // The lease that called HoldForBatch removes this thread's entry before giving the connection
    // back, so later calls on this thread draw from the pool again.
    if (holding) {
        const std::lock_guard lock(store.poolMutex);
        std::erase_if(store.batches, [this](const auto& held) { return held.second == connection; });
    }
    store.GiveBack(connection);
}

void PostgresAccountStore::Lease::HoldForBatch()
{
    const std::lock_guard lock(store.poolMutex);
    store.batches.emplace_back(std::this_thread::get_id(), connection);
    holding = true;
}

std::int64_t PostgresAccountStore::CreateAccount(
    std::string_view name, std::string_view passwordHash, Amount balance)
{
    // Names and balances are checked before a connection is leased, so bad input costs no round
    // trip.
    if (!IsValidName(name))
        throw StoreError("invalid account name \"" + std::string(name)
            + "\": use 1 to 64 printable characters, no \":\", no leading or trailing spaces");
    if (balance < 0 || balance > kMaxBalance)
        throw StoreError("an account must start with a balance from 0 to 100000000000000.00");

    const Lease link(*this);
    // Inside a batch the enclosing transaction is used rather than a nested BEGIN. A duplicate
    // name then throws without a rollback, and InOneCommit's handler abandons the batch.
    const bool own = !link->InBatch();
    if (own)
        link->Execute("BEGIN");
    const std::string now = std::to_string(UnixNow());
    const std::string opening = std::to_string(balance);
    // ON CONFLICT turns a taken name into zero returned rows instead of an error, so two creations
    // racing for one name end in one account and one StoreError. $1 fills both name and
    // display_name.
    const auto inserted
        = link->Run("INSERT INTO accounts (id, name, display_name, password_hash, balance, created_at) "
                    "VALUES (nextval('account_ids'), $1, $1, $2, $3, $4) "
                    "ON CONFLICT (name) DO NOTHING RETURNING id",
            {name, passwordHash, opening, now}, true);
    if (PQntuples(inserted.get()) == 0) {
        if (own)
            link->Execute("ROLLBACK");
        throw StoreError("account \"" + std::string(name) + "\" already exists");
    }
    const std::string accountId = Text(inserted.get(), 0, 0);
    // The opening balance enters the ledger like any other change, so ledger and balance always agree.
    link->Run("INSERT INTO ledger (id, account_id, delta, balance_after, reason, created_at) "
              "VALUES (nextval('ledger_ids'), $1, $2, $2, 'opening', $3)",
        {accountId, opening, now}, false);
    if (own)
        link->Execute("COMMIT");
    // The id comes back as text from RETURNING and is parsed once it has been committed.
    return std::stoll(accountId);
}

std::optional<AccountRecord> PostgresAccountStore::FindAccount(std::string_view name)
{
    const Lease link(*this);
    const auto found = link->Run("find", {name}, true);
    if (PQntuples(found.get()) == 0)
        return std::nullopt;
    // The field order follows the columns of the "find" statement.
    return AccountRecord {Number(found.get(), 0, 0), Text(found.get(), 0, 1), Text(found.get(), 0, 2),
        Text(found.get(), 0, 3), Number(found.get(), 0, 4)};
}

std::optional<Amount> PostgresAccountStore::Balance(std::int64_t accountId)
{
    const Lease link(*this);
    const auto found = link->Run("balance", {std::to_string(accountId)}, true);
    if (PQntuples(found.get()) == 0)
        return std::nullopt;
    return Number(found.get(), 0, 0);
}

AccountStore::ChangeResult PostgresAccountStore::ChangeBalance(
    std::int64_t accountId, Amount delta, std::string_view reason)
{
    // With writeRound false, korvella_step ignores game, version and state. A delta of 0 still
    // reports NoSuchAccount for a missing account but writes no ledger row.
    return Step(accountId, "", 0, "", false, delta, reason);
}

StoredRound PostgresAccountStore::LoadRound(std::int64_t accountId, std::string_view game)
{
    const Lease link(*this);
    const auto found = link->Run("round", {std::to_string(accountId), game}, true);
    // A round that was never written gives the default StoredRound; korvella_step compares a
    // missing row as version 0.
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
    const Lease link(*this);
    // writeRound goes as "t" or "f", PostgreSQL's text for a boolean. All eight values are sent as
    // text in the order of the function's parameters.
    const auto outcome = link->Run("step",
        {std::to_string(accountId), game, std::to_string(loadedVersion), state, writeRound ? "t" : "f",
            std::to_string(delta), reason.substr(0, kMaxReasonLength), std::to_string(UnixNow())},
        true);
    // 0, 1 and 2 map as named; 3, and any other value, maps to RoundChanged.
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
    const Lease link(*this);
    // COALESCE gives 0 for an account with no ledger rows, so there is always one row to read.
    const auto total = link->Run("ledger_total", {std::to_string(accountId)}, true);
    return Number(total.get(), 0, 0);
}

std::vector<LedgerEntry> PostgresAccountStore::RecentLedger(std::int64_t accountId, std::size_t count)
{
    const Lease link(*this);
    // Rows come newest first, by ledger id, and count becomes the LIMIT.
    const auto rows = link->Run("ledger_recent", {std::to_string(accountId), std::to_string(count)}, true);
    std::vector<LedgerEntry> entries;
    for (int row = 0; row < PQntuples(rows.get()); ++row)
        entries.push_back({Number(rows.get(), row, 0), Number(rows.get(), row, 1), Number(rows.get(), row, 2),
            Text(rows.get(), row, 3)});
    return entries;
}

// A call on a thread whose batch is already open just runs work inside it and reports true; the
// outermost call decides whether the batch commits.
bool PostgresAccountStore::InOneCommit(const std::function<void()>& work)
{
    Lease link(*this);
    if (link->InBatch()) {
        work();
        return true;
    }
    // The transaction begins before the hold is registered, so any Lease on this thread inside
    // work finds a connection with a batch open.
    link->BeginBatch();
    link.HoldForBatch();
    try {
        work();
    } catch (...) {
        // The exception goes on after the rollback; the lease's destructor then drops the hold and
        // gives the connection back.
        link->AbandonBatch();
        throw;
    }
    // False when a statement failed during the batch, in which case everything is rolled back;
    // true once COMMIT succeeds.
    return link->FinishBatch();
}

} // namespace korvella
