// Player accounts, their money and their games' unfinished rounds: what every store of the server offers.
#pragma once

#include "base/Amount.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Another writer (another program, or another connection of this one) kept the store locked past the wait
// for it. Nothing of the call was applied; the same call may simply be made again later.
class StoreBusy : public StoreError
{
public:
    using StoreError::StoreError;
};

struct AccountRecord {
    std::int64_t Id = 0;
    std::string Name;
    std::string DisplayName;
    std::string PasswordHash;
    Amount Balance = 0;
};

// One row of an account's ledger: a balance change, why it happened and where it left the balance.
struct LedgerEntry {
    // Seconds since the Unix epoch.
    std::int64_t Time = 0;
    Amount Delta = 0;
    Amount BalanceAfter = 0;
    // What the game or the operator wrote: "opening", "blackjack bet", "war raise", ...
    std::string Reason;
};

// One account's round of one game as last stored. Every write of a round raises its version, so a writer
// that read version v can tell whether anyone (another session, another server process) wrote since.
struct StoredRound {
    // Empty when the account has no round of this game.
    std::string State;
    // 0 when no round of this game was ever stored for the account.
    std::int64_t Version = 0;
};

// A round's state may end in a part that changes seldom, after this character (blackjack's shoe, which
// stays the same from one shuffle to the next): a store may keep that part apart and skip the work on it
// while it does not change. The part itself never holds the character.
inline constexpr char kRoundKeptPartBreak = '\n';

// The highest balance money may bring an account to from outside a game (an opening balance, a credit).
// It lies far below the top of the amount range, so every round a balance up to it can stake also settles.
inline constexpr Amount kMaxBalance = 1'000'000'000'000'000'000; // 100,000,000,000,000.00

// Every balance change is one transaction that writes the new balance and a ledger row together, so a
// crash leaves either both or neither. Balances never go below zero. A round is written only when it is
// still the version the writer read, in the same transaction as its money, so two servers sharing a store
// can never both apply a command. Implementations are safe to call from several threads. A call may throw
// StoreBusy (nothing applied) when the store stays locked by another writer too long.
class AccountStore
{
public:
    virtual ~AccountStore() = default;

    // Names are 1..64 printable characters of UTF-8 without ":" (the login line separates name and password
    // with it) and without leading or trailing spaces; see server/AccountName.h for their form.
    static bool IsValidName(std::string_view name);

    // Adds an account; throws StoreError when the name is taken or invalid or the balance is negative or
    // above kMaxBalance.
    virtual std::int64_t CreateAccount(std::string_view name, std::string_view passwordHash, Amount balance)
        = 0;

    virtual std::optional<AccountRecord> FindAccount(std::string_view name) = 0;
    virtual std::optional<Amount> Balance(std::int64_t accountId) = 0;

    enum class ChangeResult { Applied, NoSuchAccount, InsufficientFunds, RoundChanged };
    // Adds delta (negative for a stake) to the balance and records why; nothing changes unless all of it can.
    virtual ChangeResult ChangeBalance(std::int64_t accountId, Amount delta, std::string_view reason) = 0;

    // A game's round, kept per account and game so a restarted server resumes it.
    virtual StoredRound LoadRound(std::int64_t accountId, std::string_view game) = 0;
    // Stores the game's new round (an empty state forgets it) and the balance change (none when delta is
    // 0) in one transaction, but only while the stored round is still at loadedVersion: otherwise nothing
    // changes and the result is RoundChanged. A stake is never taken without its round, nor a round
    // settled unpaid, nor one round settled twice.
    virtual ChangeResult CommitRound(std::int64_t accountId, std::string_view game,
        std::int64_t loadedVersion, std::string_view state, Amount delta, std::string_view reason)
        = 0;

    // The sum of the ledger rows of an account, for checking that balance and ledger agree.
    virtual Amount LedgerTotal(std::int64_t accountId) = 0;

    // Runs work so that every call it makes on this store from this thread joins one transaction, made
    // durable by one commit when work returns: many players' commands share one disk write. Each call
    // still applies all or nothing of itself and sees what the calls before it wrote. Gives false, with
    // nothing of work kept, when a call inside failed (the caller may run its pieces again one by one);
    // throws StoreError when the commit itself fails. Other threads' calls never join the batch: they wait
    // until it is done, or run beside it in a transaction of their own (see BatchesAtOnce).
    virtual bool InOneCommit(const std::function<void()>& work) = 0;
    // How many threads' batches may be open at once, each in a transaction of its own (a store with one
    // writer: 1). A batch then never sees another's calls before that one commits.
    virtual std::size_t BatchesAtOnce() const { return 1; }

    // The newest count rows of an account's ledger, newest first (the cashier page shows them).
    virtual std::vector<LedgerEntry> RecentLedger(std::int64_t accountId, std::size_t count) = 0;
};

} // namespace korvella
