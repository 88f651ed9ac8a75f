// SQLite-backed accounts: schema, lookups, transactional balance changes and conditional round writes.
#include "server/SqliteAccountStore.h"

#include "server/StoreSchema.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sqlite3.h>
#include <system_error>

namespace korvella
{

namespace
{

constexpr std::size_t kMaxReasonLength = 64;

std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The text is not copied: every use of a kept statement clears its values when it ends (StatementReset),
// while the caller's text is still there.
void Bind(sqlite3_stmt* statement, int index, std::string_view text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// SQLite counts every allocation it makes under one lock of the whole process unless it is told otherwise
// before it starts; nothing here reads those counts. Told once, before the first connection of the process
// (when SQLite was started already, by a program's own connection, it keeps counting: no harm done).
void SkipSqliteMemoryCounts()
{
    static const bool told = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    static_cast<void>(told);
}

} // namespace

// SQLite's own wait for a locked file polls with growing sleeps, so a writer that commits and begins again
// at once can keep another connection out until that one's wait runs out. Connections of this process to
// one file therefore queue here first, in the order they asked, and SQLite's wait is left for other programs.
class SqliteAccountStore::WriterQueue
{
public:
    // The queue of every connection of this process to the file at path.
    static std::shared_ptr<WriterQueue> For(const std::string& path)
    {
        if (path == ":memory:")
            return std::make_shared<WriterQueue>();
        static std::mutex registryMutex;
        static std::map<std::filesystem::path, std::weak_ptr<WriterQueue>> registry;
        std::error_code ignored;
        auto file = std::filesystem::weakly_canonical(path, ignored);
        const std::lock_guard lock(registryMutex);
        std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
        auto& slot = registry[file.empty() ? std::filesystem::path(path) : file];
        auto queue = slot.lock();
        if (!queue) {
            queue = std::make_shared<WriterQueue>();
            slot = queue;
        }
        return queue;
    }

    // False when the turn did not come within wait; the place in the queue is then given up.
    bool Enter(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(mutex);
        const std::uint64_t ticket = nextTicket++;
        if (turnChanged.wait_for(lock, wait, [&] { return serving == ticket; }))
            return true;
        abandoned.insert(ticket);
        return false;
    }

    void Leave()
    {
        {
            const std::lock_guard lock(mutex);
            ++serving;
            while (abandoned.erase(serving) != 0)
                ++serving;
        }
        turnChanged.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable turnChanged;
    std::uint64_t nextTicket = 0;
    std::uint64_t serving = 0;
    std::set<std::uint64_t> abandoned;
};

// BEGIN IMMEDIATE takes the write lock before the first read, so what a transaction reads stays true until
// it commits, also against other processes. Inside a batch (InOneCommit) the batch holds that transaction and
// each call is a savepoint of it, so a call still applies all or nothing of itself. Left without Commit, the
// call is rolled back.
class SqliteAccountStore::WriteTransaction
{
public:
    explicit WriteTransaction(SqliteAccountStore& owner)
        : store(owner)
        , nested(owner.batchOpen)
    {
        if (nested) {
            if (!store.RunKept(Query::Savepoint))
                store.Fail("cannot start a write");
            return;
        }
        if (!store.writers->Enter(store.busyWait))
            throw StoreBusy(store.path + ": the store stayed locked by another write of this server");
        const int rc = sqlite3_step(store.Prepare(Query::Begin).get());
        if (rc != SQLITE_DONE) {
            store.writers->Leave();
            if ((rc & 0xff) == SQLITE_BUSY)
                throw StoreBusy(
                    store.path + ": the store stayed locked by another program (an open sqlite3?)");
            store.Fail("cannot start a write");
        }
    }
    ~WriteTransaction()
    {
        if (!done) {
            if (nested) {
                sqlite3_exec(store.database.get(), "ROLLBACK TO call", nullptr, nullptr, nullptr);
                sqlite3_exec(store.database.get(), "RELEASE call", nullptr, nullptr, nullptr);
            } else {
                sqlite3_exec(store.database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        if (!nested)
            store.writers->Leave();
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool Commit()
    {
        done = store.RunKept(nested ? Query::ReleaseSavepoint : Query::Commit);
        return done;
    }

private:
    SqliteAccountStore& store;
    bool nested;
    bool done = false;
};

void SqliteAccountStore::StatementDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}
void SqliteAccountStore::StatementReset::operator()(sqlite3_stmt* statement) const
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}
void SqliteAccountStore::DatabaseDeleter::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

SqliteAccountStore::SqliteAccountStore(
    const std::string& storePath, std::chrono::milliseconds longestWait, WalCheckpointer::Limits logLimits)
    : path(storePath)
    , busyWait(longestWait)
    , writers(WriterQueue::For(storePath))
{
    const bool existed = path != ":memory:" && std::filesystem::exists(path);
    SkipSqliteMemoryCounts();
    // Every use of the connection takes the store's turn (or is this constructor's or the destructor's, which
    // no other thread can reach), so SQLite's own lock around each call would only be taken a second time.
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(
        path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    // The lock's wait counts twice at most: behind this process's other writers (the queue), then behind
    // other programs (SQLite's own wait).
    sqlite3_busy_timeout(database.get(), static_cast<int>(busyWait.count()));
    // WAL lets the operator add accounts while the server runs; FULL sync because these rows are money.
    if (path != ":memory:")
        Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=FULL");
    Execute("PRAGMA foreign_keys=ON");
    CreateOrUpgradeSchema();
    if (path != ":memory:") {
        logCopier = std::make_unique<WalCheckpointer>(path, logLimits);
        // Takes the place of SQLite's own copying, which would run inside the commit.
        sqlite3_wal_hook(database.get(), &ReportCommit, logCopier.get());
    }
}

SqliteAccountStore::~SqliteAccountStore()
{
    if (logCopier)
        sqlite3_wal_hook(database.get(), nullptr, nullptr);
}

int SqliteAccountStore::ReportCommit(void* copier, sqlite3* database, const char* schema, int logPages)
{
    // What is left is little: copied here, the log is whole in the file, and the next write starts it again.
    if (static_cast<WalCheckpointer*>(copier)->Committed(logPages))
        sqlite3_wal_checkpoint_v2(database, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void SqliteAccountStore::CreateOrUpgradeSchema()
{
    WriteTransaction transaction(*this);
    Execute(kStoreTables);
    auto version = Prepare(Query::SchemaVersion);
    if (sqlite3_step(version.get()) != SQLITE_ROW) {
        version.reset();
        Execute(("INSERT INTO schema_version (version) VALUES (" + std::to_string(kStoreSchemaVersion) + ")")
                    .c_str());
    } else {
        const int found = sqlite3_column_int(version.get(), 0);
        version.reset();
        if (found > kStoreSchemaVersion)
            throw StoreError(path + ": the account store was written by a newer server");
        for (const SchemaUpgrade& upgrade : StoreUpgrades())
            if (upgrade.Version > found)
                Execute(upgrade.Sql);
        if (found < kStoreSchemaVersion)
            Execute(("UPDATE schema_version SET version = " + std::to_string(kStoreSchemaVersion)).c_str());
    }
    if (!transaction.Commit())
        Fail("cannot set up the tables");
}

bool SqliteAccountStore::InOneCommit(const std::function<void()>& work)
{
    const std::lock_guard lock(turn);
    if (batchOpen) {
        work();
        return true;
    }
    WriteTransaction batch(*this);
    batchOpen = true;
    batchBroken = false;
    try {
        work();
    } catch (...) {
        batchOpen = false;
        throw;
    }
    batchOpen = false;
    if (batchBroken)
        return false;
    if (!batch.Commit())
        Fail("cannot commit a batch of commands");
    return true;
}

void SqliteAccountStore::Fail(std::string_view what)
{
    // A failed call inside a batch may have left part of itself behind: the batch must not be committed.
    if (batchOpen)
        batchBroken = true;
    throw StoreError(path + ": " + std::string(what) + " (" + sqlite3_errmsg(database.get()) + ")");
}

const char* SqliteAccountStore::SqlOf(Query query)
{
    switch (query) {
    case Query::SchemaVersion:
        return "SELECT version FROM schema_version";
    case Query::AddAccount:
        return "INSERT INTO accounts (id, name, display_name, password_hash, balance, created_at) "
               "VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM accounts), ?, ?, ?, ?, ?)";
    case Query::AccountId:
        return "SELECT id FROM accounts WHERE name = ?";
    case Query::OpeningLedger:
        // The opening balance enters the ledger like any other change, so ledger and balance always agree.
        return "INSERT INTO ledger (id, account_id, delta, balance_after, reason, created_at) "
               "VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM ledger), ?, ?, ?, 'opening', ?)";
    case Query::FindAccount:
        return "SELECT id, name, display_name, password_hash, balance FROM accounts WHERE name = ?";
    case Query::Balance:
        return "SELECT balance FROM accounts WHERE id = ?";
    case Query::LoadRound:
        return "SELECT state, version FROM game_rounds WHERE account_id = ? AND game = ?";
    case Query::UpdateRound:
        return "UPDATE game_rounds SET state = ?, version = version + 1 "
               "WHERE account_id = ? AND game = ? AND version = ?";
    case Query::InsertRound:
        return "INSERT INTO game_rounds (account_id, game, state, version) VALUES (?, ?, ?, 1)";
    case Query::UpdateBalance:
        return "UPDATE accounts SET balance = ? WHERE id = ?";
    case Query::AddLedger:
        return "INSERT INTO ledger (id, account_id, delta, balance_after, reason, created_at) "
               "VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM ledger), ?, ?, ?, ?, ?)";
    case Query::LedgerTotal:
        return "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE account_id = ?";
    case Query::RecentLedger:
        // Ids grow with every row, so the highest ids are the newest rows even within one second.
        return "SELECT created_at, delta, balance_after, reason FROM ledger WHERE account_id = ? "
               "ORDER BY id DESC LIMIT ?";
    case Query::Begin:
        // The write lock before the first read (see WriteTransaction).
        return "BEGIN IMMEDIATE";
    case Query::Commit:
        return "COMMIT";
    case Query::Savepoint:
        return "SAVEPOINT call";
    case Query::ReleaseSavepoint:
        return "RELEASE call";
    }
    return "";
}

SqliteAccountStore::Statement SqliteAccountStore::Prepare(Query query)
{
    // Compiling a statement costs more than running most of ours, and every command runs the same few.
    auto& kept = statements[static_cast<std::size_t>(query)];
    if (!kept) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(
                database.get(), SqlOf(query), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK)
            Fail("cannot prepare a query");
        kept.reset(statement);
    }
    return Statement(kept.get());
}

bool SqliteAccountStore::RunKept(Query query)
{
    return sqlite3_step(Prepare(query).get()) == SQLITE_DONE;
}

void SqliteAccountStore::Execute(const char* sql)
{
    if (sqlite3_exec(database.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("query failed");
}

std::int64_t SqliteAccountStore::CreateAccount(
    std::string_view name, std::string_view passwordHash, Amount balance)
{
    if (!IsValidName(name))
        throw StoreError("invalid account name \"" + std::string(name)
            + "\": use 1 to 64 printable characters, no \":\", no leading or trailing spaces");
    if (balance < 0 || balance > kMaxBalance)
        throw StoreError("an account must start with a balance from 0 to 100000000000000.00");

    const std::lock_guard lock(turn);
    WriteTransaction transaction(*this);
    auto insert = Prepare(Query::AddAccount);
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

    auto idQuery = Prepare(Query::AccountId);
    Bind(idQuery.get(), 1, name);
    if (sqlite3_step(idQuery.get()) != SQLITE_ROW)
        Fail("account vanished while being added");
    const std::int64_t accountId = sqlite3_column_int64(idQuery.get(), 0);
    idQuery.reset();

    auto ledger = Prepare(Query::OpeningLedger);
    sqlite3_bind_int64(ledger.get(), 1, accountId);
    sqlite3_bind_int64(ledger.get(), 2, balance);
    sqlite3_bind_int64(ledger.get(), 3, balance);
    sqlite3_bind_int64(ledger.get(), 4, UnixNow());
    if (sqlite3_step(ledger.get()) != SQLITE_DONE)
        Fail("cannot record the opening balance");
    ledger.reset();
    if (!transaction.Commit())
        Fail("cannot add account \"" + std::string(name) + "\"");
    return accountId;
}

std::optional<AccountRecord> SqliteAccountStore::FindAccount(std::string_view name)
{
    const std::lock_guard lock(turn);
    auto query = Prepare(Query::FindAccount);
    Bind(query.get(), 1, name);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        Fail("cannot look up an account");
    return AccountRecord {sqlite3_column_int64(query.get(), 0), ColumnText(query.get(), 1),
        ColumnText(query.get(), 2), ColumnText(query.get(), 3), sqlite3_column_int64(query.get(), 4)};
}

std::optional<Amount> SqliteAccountStore::ReadBalance(std::int64_t accountId)
{
    auto query = Prepare(Query::Balance);
    sqlite3_bind_int64(query.get(), 1, accountId);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        Fail("cannot read a balance");
    return sqlite3_column_int64(query.get(), 0);
}

std::optional<Amount> SqliteAccountStore::Balance(std::int64_t accountId)
{
    const std::lock_guard lock(turn);
    return ReadBalance(accountId);
}

AccountStore::ChangeResult SqliteAccountStore::ChangeBalance(
    std::int64_t accountId, Amount delta, std::string_view reason)
{
    const std::lock_guard lock(turn);
    WriteTransaction transaction(*this);
    const ChangeResult result = WriteBalance(accountId, delta, reason);
    if (result == ChangeResult::Applied && !transaction.Commit())
        Fail("cannot commit a balance change");
    return result;
}

StoredRound SqliteAccountStore::LoadRound(std::int64_t accountId, std::string_view game)
{
    const std::lock_guard lock(turn);
    auto query = Prepare(Query::LoadRound);
    sqlite3_bind_int64(query.get(), 1, accountId);
    Bind(query.get(), 2, game);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        Fail("cannot read a game round");
    return {ColumnText(query.get(), 0), sqlite3_column_int64(query.get(), 1)};
}

AccountStore::ChangeResult SqliteAccountStore::CommitRound(std::int64_t accountId, std::string_view game,
    std::int64_t loadedVersion, std::string_view state, Amount delta, std::string_view reason)
{
    const std::lock_guard lock(turn);
    WriteTransaction transaction(*this);
    const auto before = ReadBalance(accountId);
    if (!before)
        return ChangeResult::NoSuchAccount;
    if (!WriteRound(accountId, game, loadedVersion, state))
        return ChangeResult::RoundChanged;
    const ChangeResult result = WriteBalance(accountId, *before, delta, reason);
    if (result == ChangeResult::Applied && !transaction.Commit())
        Fail("cannot commit a game round");
    return result;
}

bool SqliteAccountStore::WriteRound(
    std::int64_t accountId, std::string_view game, std::int64_t loadedVersion, std::string_view state)
{
    // The row stays when a round is forgotten (an empty state), so its version only ever grows and a writer
    // holding an old version can never match again.
    auto update = Prepare(Query::UpdateRound);
    Bind(update.get(), 1, state);
    sqlite3_bind_int64(update.get(), 2, accountId);
    Bind(update.get(), 3, game);
    sqlite3_bind_int64(update.get(), 4, loadedVersion);
    if (sqlite3_step(update.get()) != SQLITE_DONE)
        Fail("cannot store a game round");
    if (sqlite3_changes(database.get()) == 1)
        return true;
    if (loadedVersion != 0)
        return false;
    // No row yet: the first round of this game. A row written meanwhile makes the insert fail.
    auto insert = Prepare(Query::InsertRound);
    sqlite3_bind_int64(insert.get(), 1, accountId);
    Bind(insert.get(), 2, game);
    Bind(insert.get(), 3, state);
    const int rc = sqlite3_step(insert.get());
    if (rc == SQLITE_CONSTRAINT)
        return false;
    if (rc != SQLITE_DONE)
        Fail("cannot store a game round");
    return true;
}

AccountStore::ChangeResult SqliteAccountStore::WriteBalance(
    std::int64_t accountId, Amount delta, std::string_view reason)
{
    const auto before = ReadBalance(accountId);
    if (!before)
        return ChangeResult::NoSuchAccount;
    return WriteBalance(accountId, *before, delta, reason);
}

AccountStore::ChangeResult SqliteAccountStore::WriteBalance(
    std::int64_t accountId, Amount before, Amount delta, std::string_view reason)
{
    if (delta == 0)
        return ChangeResult::Applied;
    Amount after = 0;
    if (__builtin_add_overflow(before, delta, &after) || after < 0)
        return ChangeResult::InsufficientFunds;

    auto update = Prepare(Query::UpdateBalance);
    sqlite3_bind_int64(update.get(), 1, after);
    sqlite3_bind_int64(update.get(), 2, accountId);
    if (sqlite3_step(update.get()) != SQLITE_DONE)
        Fail("cannot change a balance");
    update.reset();

    auto ledger = Prepare(Query::AddLedger);
    sqlite3_bind_int64(ledger.get(), 1, accountId);
    sqlite3_bind_int64(ledger.get(), 2, delta);
    sqlite3_bind_int64(ledger.get(), 3, after);
    Bind(ledger.get(), 4, reason.substr(0, kMaxReasonLength));
    sqlite3_bind_int64(ledger.get(), 5, UnixNow());
    if (sqlite3_step(ledger.get()) != SQLITE_DONE)
        Fail("cannot record a balance change");
    return ChangeResult::Applied;
}

Amount SqliteAccountStore::LedgerTotal(std::int64_t accountId)
{
    const std::lock_guard lock(turn);
    auto query = Prepare(Query::LedgerTotal);
    sqlite3_bind_int64(query.get(), 1, accountId);
    if (sqlite3_step(query.get()) != SQLITE_ROW)
        Fail("cannot sum the ledger");
    return sqlite3_column_int64(query.get(), 0);
}

std::vector<LedgerEntry> SqliteAccountStore::RecentLedger(std::int64_t accountId, std::size_t count)
{
    const std::lock_guard lock(turn);
    auto query = Prepare(Query::RecentLedger);
    sqlite3_bind_int64(query.get(), 1, accountId);
    sqlite3_bind_int64(query.get(), 2, static_cast<sqlite3_int64>(count));
    std::vector<LedgerEntry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW)
        entries.push_back({sqlite3_column_int64(query.get(), 0), sqlite3_column_int64(query.get(), 1),
            sqlite3_column_int64(query.get(), 2), ColumnText(query.get(), 3)});
    if (rc != SQLITE_DONE)
        Fail("cannot read the ledger");
    return entries;
}

} // namespace korvella
