// Player accounts and their money, kept in one SQLite file.
#pragma once

#include "app/Amount.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace korvella
{

class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct AccountRecord {
    std::int64_t Id = 0;
    std::string Name;
    std::string DisplayName;
    std::string PasswordHash;
    Amount Balance = 0;
};

// Every balance change is one transaction that writes the new balance and a ledger row together, so a
// crash leaves either both or neither. Balances never go below zero. The tables use only column types and
// statements that PostgreSQL reads the same way, so a server on PostgreSQL can share the schema. Not safe
// for use from several threads at once; the server touches it only from its event loop.
class AccountStore
{
public:
    // Opens or creates the store at path (":memory:" for a private in-memory one). Throws StoreError with a
    // message that names the file.
    explicit AccountStore(const std::string& path);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Names are 1..64 printable characters without ":" (the login line separates name and password with
    // it) and without leading or trailing spaces.
    static bool IsValidName(std::string_view name);

    // Adds an account; throws StoreError when the name is taken or invalid or the balance is negative.
    std::int64_t CreateAccount(std::string_view name, std::string_view passwordHash, Amount balance);

    std::optional<AccountRecord> FindAccount(std::string_view name);
    std::optional<Amount> Balance(std::int64_t accountId);

    enum class ChangeResult { Applied, NoSuchAccount, InsufficientFunds };
    // Adds delta (negative for a stake) to the balance and records why; nothing changes unless all of it can.
    ChangeResult ChangeBalance(std::int64_t accountId, Amount delta, std::string_view reason);

    // A game's unfinished round, kept per account and game so a restarted server can resume it.
    std::optional<std::string> GameState(std::int64_t accountId, std::string_view game);
    // The balance change (none when delta is 0) and the game's new round state (an empty state forgets the
    // round) in one transaction: a stake is never taken without its round, nor a round settled unpaid.
    ChangeResult ChangeBalanceAndState(std::int64_t accountId, Amount delta, std::string_view reason,
        std::string_view game, std::string_view state);

    // The sum of the ledger rows of an account, for checking that balance and ledger agree.
    Amount LedgerTotal(std::int64_t accountId);

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
    struct DatabaseDeleter {
        void operator()(sqlite3* database) const;
    };

    // Inside an open transaction: replaces (or, with an empty state, removes) a game's round.
    void StoreGameState(std::int64_t accountId, std::string_view game, std::string_view state);
    Statement Prepare(const char* sql);
    void Execute(const char* sql);
    [[noreturn]] void Fail(std::string_view what);

    std::string path;
    std::unique_ptr<sqlite3, DatabaseDeleter> database;
    Statement balanceQuery;
};

} // namespace korvella
