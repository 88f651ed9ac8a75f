// A libpq connection with the store's session settings, statements and batch transaction.
#include "server/PostgresConnection.h"

#include <libpq-fe.h>
#include <vector>

namespace korvella
{

namespace
{

void IgnoreNotice(void*, const char*) { }

// Errors that say only that this transaction lost a race with another (a deadlock PostgreSQL broke by
// aborting it, a serialization or lock-wait failure): nothing of it was applied, and running it again may
// well succeed.
bool LostARace(const PGresult* result)
{
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    if (!state)
        return false;
    const std::string_view code(state);
    return code == "40P01" || code == "40001" || code == "55P03";
}

} // namespace

void PostgresConnection::ResultDeleter::operator()(pg_result* result) const
{
    PQclear(result);
}

void PostgresConnection::ConnectionDeleter::operator()(pg_conn* openConnection) const
{
    PQfinish(openConnection);
}

PostgresConnection::PostgresConnection(std::string storeAddress, std::span<const PreparedStatement> prepared)
    : address(std::move(storeAddress))
    , statements(prepared)
{
    Connect();
}

PostgresConnection::~PostgresConnection() = default;

void PostgresConnection::Connect()
{
    connection.reset(PQconnectdb(address.c_str()));
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK)
        Fail("cannot connect");
    // "Already exists, skipping" and the like are not for the operator's terminal.
    PQsetNoticeProcessor(connection.get(), IgnoreNotice, nullptr);
    // A reply means the money is on disk, whatever the database's default says.
    Execute("SET synchronous_commit TO on");
    for (const auto& statement : statements) {
        const Result made(PQprepare(connection.get(), statement.Name, statement.Sql, 0, nullptr));
        if (PQresultStatus(made.get()) != PGRES_COMMAND_OK)
            Fail("cannot prepare a query");
    }
}

void PostgresConnection::ReopenIfLost()
{
    if (!batchOpen && PQstatus(connection.get()) != CONNECTION_OK)
        Connect();
}

void PostgresConnection::Fail(std::string_view what, bool raced)
{
    if (batchOpen)
        batchBroken = true;
    const char* reason = connection ? PQerrorMessage(connection.get()) : "out of memory";
    std::string text = reason;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const std::string message = "the PostgreSQL store: " + std::string(what) + " (" + text + ")";
    if (raced)
        throw StoreBusy(message);
    throw StoreError(message);
}

PostgresConnection::Result PostgresConnection::Run(
    const char* sql, std::initializer_list<std::string_view> parameters, bool rows)
{
    // libpq wants each value ended by a zero byte.
    std::vector<std::string> values(parameters.begin(), parameters.end());
    std::vector<const char*> pointers;
    for (const auto& value : values)
        pointers.push_back(value.c_str());
    bool prepared = false;
    for (const auto& statement : statements)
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
            RollBack();
        Fail("query failed", LostARace(result.get()));
    }
    return result;
}

void PostgresConnection::RollBack()
{
    PQclear(PQexec(connection.get(), "ROLLBACK"));
}

void PostgresConnection::BeginBatch()
{
    Execute("BEGIN");
    batchOpen = true;
    batchBroken = false;
}

void PostgresConnection::AbandonBatch()
{
    batchOpen = false;
    RollBack();
}

bool PostgresConnection::FinishBatch()
{
    batchOpen = false;
    if (batchBroken) {
        RollBack();
        return false;
    }
    // A transaction PostgreSQL had to abort answers COMMIT with ROLLBACK.
    const Result committed = Run("COMMIT", {}, false);
    if (std::string_view(PQcmdStatus(committed.get())) != "COMMIT")
        throw StoreError("the PostgreSQL store: a batch of commands was rolled back");
    return true;
}

} // namespace korvella
