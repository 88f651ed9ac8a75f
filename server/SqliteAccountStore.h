// The account store in one SQLite file, the server's embedded default.
#pragma once

#include "server/AccountStore.h"
#include "server/WalCheckpointer.h"

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace korvella
{

// The tables use only column types and statements that PostgreSQL reads the same way, so a server on
// PostgreSQL can share the schema. Several stores (in this process or others) may open one file: SQLite's
// write lock and the round versions keep their writes apart. Calls from several threads take turns.
class SqliteAccountStore : public AccountStore
{
public:
    // How long a write waits for the file's lock before it gives up with StoreBusy.
    static constexpr std::chrono::milliseconds kBusyWait {5000};

    // Opens or creates the store at path (":memory:" for a private in-memory one) and brings an older
    // schema up to date. Throws StoreError with a message that names the file.
    // The log of a file store is copied back into the file on a thread of its own (see WalCheckpointer),
    // at the limits given.
    explicit SqliteAccountStore(const std::string& path, std::chrono::milliseconds busyWait = kBusyWait,
        WalCheckpointer::Limits logLimits = {});
    ~SqliteAccountStore() override;
    SqliteAccountStore(const SqliteAccountStore&) = delete;
    SqliteAccountStore& operator=(const SqliteAccountStore&) = delete;

    std::int64_t CreateAccount(std::string_view name, std::string_view passwordHash, Amount balance) override;
    std::optional<AccountRecord> FindAccount(std::string_view name) override;
    std::optional<Amount> Balance(std::int64_t accountId) override;
    ChangeResult ChangeBalance(std::int64_t accountId, Amount delta, std::string_view reason) override;
    StoredRound LoadRound(std::int64_t accountId, std::string_view game) override;
    ChangeResult CommitRound(std::int64_t accountId, std::string_view game, std::int64_t loadedVersion,
        std::string_view state, Amount delta, std::string_view reason) override;
    Amount LedgerTotal(std::int64_t accountId) override;
    bool InOneCommit(const std::function<void()>& work) override;
    std::vector<LedgerEntry> RecentLedger(std::int64_t accountId, std::size_t count) override;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    // One use of a kept statement: when it ends, the statement is reset and its values cleared, so it holds
    // no read snapshot between calls. Two uses of one statement may not overlap.
    struct StatementReset {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementReset>;
    struct DatabaseDeleter {
        void operator()(sqlite3* database) const;
    };

    class WriterQueue;
    class WriteTransaction;

    void CreateOrUpgradeSchema();
    // SQLite's call after every commit of a file store, with the log's length in pages.
    static int ReportCommit(void* copier, sqlite3* database, const char* schema, int logPages);
    // Inside an open write transaction: false (and nothing written) when the round is no longer at
    // loadedVersion.
    bool WriteRound(
        std::int64_t accountId, std::string_view game, std::int64_t loadedVersion, std::string_view state);
    // Inside an open write transaction: the new balance and its ledger row.
    ChangeResult WriteBalance(std::int64_t accountId, Amount delta, std::string_view reason);
    // The same for a balance read in this transaction.
    ChangeResult WriteBalance(std::int64_t accountId, Amount before, Amount delta, std::string_view reason);
    std::optional<Amount> ReadBalance(std::int64_t accountId);
    // Every statement the store runs more than once, each prepared on its first use and kept for the
    // store's life, found by its place rather than by its text.
    enum class Query {
        SchemaVersion,
        AddAccount,
        AccountId,
        OpeningLedger,
        FindAccount,
        Balance,
        LoadRound,
        UpdateRound,
        InsertRound,
        UpdateBalance,
        AddLedger,
        LedgerTotal,
        RecentLedger,
        Begin,
        Commit,
        Savepoint,
        ReleaseSavepoint,
    };
    static constexpr std::size_t kQueries = static_cast<std::size_t>(Query::ReleaseSavepoint) + 1;
    static const char* SqlOf(Query query);

    Statement Prepare(Query query);
    void Execute(const char* sql);
    // Runs one kept statement that takes no values and gives no rows (a savepoint, a release).
    bool RunKept(Query query);
    [[noreturn]] void Fail(std::string_view what);

    std::string path;
    std::chrono::milliseconds busyWait;
    // Recursive: the calls a batch makes take their turn inside the batch's.
    std::recursive_mutex turn;
    // A batch's transaction is open (only ever seen true by the thread running the batch), and whether a
    // call inside it failed.
    bool batchOpen = false;
    bool batchBroken = false;
    // Shared by every store of this process on the same file: their writes take turns in order.
    std::shared_ptr<WriterQueue> writers;
    std::unique_ptr<sqlite3, DatabaseDeleter> database;
    // Declared after the database, so finalized before it is closed.
    std::array<std::unique_ptr<sqlite3_stmt, StatementDeleter>, kQueries> statements;
    // Copies the log of a file store; stopped before the database is closed.
    std::unique_ptr<WalCheckpointer> logCopier;
};

} // namespace korvella
