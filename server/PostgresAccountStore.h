// The account store on a PostgreSQL server, which several game-server processes can share.
#pragma once

#include "server/AccountStore.h"
#include "server/PostgresConnection.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korvella
{

// The same tables as the SQLite store (server/StoreSchema.h), plus sequences for the ids and one function
// that makes a round's step and its money a single statement: it locks the account's row, checks the
// round's version and the balance, and only then writes, so it never has to undo anything and a batch of
// many such steps stays one transaction. Every writer locks the account row first, so two connections or
// processes never apply one command twice. The store keeps up to `connections` connections, opened as they
// are needed: a batch (InOneCommit) holds one for its whole transaction, so that many batches commit at
// once; any other call borrows a free one for its own length, waiting while every one is taken. A
// connection the server lost is opened again before its next use.
class PostgresAccountStore : public AccountStore
{
public:
    // Connects to address (a libpq connection string or postgresql:// address) and brings the tables up to
    // date. Throws StoreError with libpq's reason (which never shows a password).
    explicit PostgresAccountStore(std::string address, std::size_t connections = 1);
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
    std::size_t BatchesAtOnce() const override { return limit; }

private:
    // A connection for the length of one call: the one this thread's batch holds, or a free one of the pool
    // (opened when none is free and the pool may grow), given back at the end.
    class Lease
    {
    public:
        explicit Lease(PostgresAccountStore& store);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        PostgresConnection* operator->() const { return connection; }
        // Keeps the connection for this thread until the lease ends, so the calls of its batch find it.
        void HoldForBatch();

    private:
        PostgresAccountStore& store;
        PostgresConnection* connection = nullptr;
        bool borrowed = false;
        bool holding = false;
    };

    PostgresConnection* Take();
    void GiveBack(PostgresConnection* connection);
    void CreateOrUpgradeSchema(PostgresConnection& connection);
    ChangeResult Step(std::int64_t accountId, std::string_view game, std::int64_t loadedVersion,
        std::string_view state, bool writeRound, Amount delta, std::string_view reason);

    std::string address;
    std::size_t limit;
    std::mutex poolMutex;
    std::condition_variable freed;
    // Every connection opened so far, those nobody uses, and the ones batches hold, by thread.
    std::vector<std::unique_ptr<PostgresConnection>> connections;
    std::vector<PostgresConnection*> idle;
    std::vector<std::pair<std::thread::id, PostgresConnection*>> batches;
    // Connections being opened right now (outside the lock), counted against the limit.
    std::size_t beingOpened = 0;
};

} // namespace korvella
