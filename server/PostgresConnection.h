// One libpq connection of the PostgreSQL store: set up for durable commits, with the store's statements
// prepared, and knowing whether it is inside a batch transaction and whether that batch broke.
#pragma once

#include "server/AccountStore.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace korvella
{

struct PreparedStatement {
    const char* Name;
    const char* Sql;
};

class PostgresConnection
{
public:
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    // Connects to address (a libpq connection string or postgresql:// address) and prepares statements,
    // which must outlive the connection. Throws StoreError with libpq's reason (never a password).
    PostgresConnection(std::string address, std::span<const PreparedStatement> statements);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Outside a batch, a connection the server dropped is opened again (the next call would fail on it).
    void ReopenIfLost();

    // Runs sql, or the prepared statement of that name, with its parameters as text; throws StoreError
    // unless the result has rows (rows) or is a plain success, StoreBusy when it lost a race with another
    // transaction (a deadlock PostgreSQL broke). Inside a batch a failure breaks the batch.
    Result Run(const char* sql, std::initializer_list<std::string_view> parameters, bool rows);
    void Execute(const char* sql) { Run(sql, {}, false); }

    bool InBatch() const { return batchOpen; }
    // Opens the batch's transaction; every call until FinishBatch joins it.
    void BeginBatch();
    // Commits the batch: false, with everything rolled back, when a call inside it failed; throws StoreError
    // when the commit itself fails.
    bool FinishBatch();
    // Rolls the batch back after work that threw.
    void AbandonBatch();

private:
    struct ConnectionDeleter {
        void operator()(pg_conn* connection) const;
    };

    void Connect();
    // Throws StoreBusy when the statement only lost a race with another transaction (raced), else
    // StoreError; either way a batch it happened in is broken.
    [[noreturn]] void Fail(std::string_view what, bool raced = false);
    // A rollback whose own failure changes nothing: the transaction ends either way, or the link is gone.
    void RollBack();

    std::string address;
    std::span<const PreparedStatement> statements;
    std::unique_ptr<pg_conn, ConnectionDeleter> connection;
    bool batchOpen = false;
    bool batchBroken = false;
};

} // namespace korvella
