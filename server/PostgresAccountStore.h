// The account store on a PostgreSQL server, which several game-server processes can share.
#pragma once

#include "server/AccountStore.h"

#include <memory>
#include <mutex>
#include <string>

struct pg_conn;
struct pg_result;

namespace korvella
{

// The same tables as the SQLite store (server/StoreSchema.h), plus sequences for the ids and one function
// that makes a round's step and its money a single statement: it locks the account's row, checks the
// round's version and the balance, and only then writes, so it never has to undo anything and a batch of
// many such steps stays one transaction. Every writer locks the account row first, so two processes never
// apply one command twice and never wait on each other in a circle for one account. Calls from several
// threads take turns on one connection, which is opened again when it was lost.
class PostgresAccountStore : public AccountStore
{
public:
    // Connects to address (a libpq connection string or postgresql:// address) and brings the tables up to
    // date. Throws StoreError with libpq's reason (which never shows a password).
    explicit PostgresAccountStore(std::string address);
    ~PostgresAccountStore() override;
    PostgresAccountStore(const PostgresAccountStore&) = delete;
    PostgresAccountStore& operator=(const PostgresAccountStore&) = delete;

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
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;
    struct ConnectionDeleter {
        void operator()(pg_conn* connection) const;
    };

    void Connect();
    // Outside a batch, a lost connection is opened again before the next call.
    void EnsureConnected();
    void CreateOrUpgradeSchema();
    // Runs sql with its parameters as text; throws StoreError unless the result has the expected status.
    Result Run(const char* sql, std::initializer_list<std::string_view> parameters, bool rows);
    void Execute(const char* sql) { Run(sql, {}, false); }
    ChangeResult Step(std::int64_t accountId, std::string_view game, std::int64_t loadedVersion,
        std::string_view state, bool writeRound, Amount delta, std::string_view reason);
    [[noreturn]] void Fail(std::string_view what);

    std::string address;
    std::recursive_mutex turn;
    std::unique_ptr<pg_conn, ConnectionDeleter> connection;
    bool batchOpen = false;
    bool batchBroken = false;
};

} // namespace korvella
