// Keeps the rounds of a store unreadable to anyone who can read the store but not the server's key.
#pragma once

#include "server/AccountStore.h"

#include <array>
#include <filesystem>
#include <memory>

namespace korvella
{

// A round holds what the player must not see yet: the order of the undealt cards, the dealer's hole card.
// This store sealing every round it writes (XChaCha20-Poly1305, keyed from the data folder's round key, the
// account and game bound in so a round cannot be moved to another account) and opens what it reads;
// everything else passes straight to the store beneath. A round written before sealing existed is read as
// it stands and sealed when next written. A sealed round that does not open (another key, damage) reaches
// the game unopened, which refuses it as unreadable rather than dealing from a guess.
class SealedRoundStore : public AccountStore
{
public:
    static constexpr std::size_t kKeyBytes = 32;
    using Key = std::array<unsigned char, kKeyBytes>;

    SealedRoundStore(AccountStore& inner, const Key& key);

    // Reads the key file, or creates it (owner-only, random) when it does not exist yet. Throws
    // std::runtime_error naming the file when it cannot be read or written or has the wrong size.
    static Key LoadOrCreateKey(const std::filesystem::path& keyFile);

    std::int64_t CreateAccount(std::string_view name, std::string_view passwordHash, Amount balance) override;
    std::optional<AccountRecord> FindAccount(std::string_view name) override;
    std::optional<Amount> Balance(std::int64_t accountId) override;
    ChangeResult ChangeBalance(std::int64_t accountId, Amount delta, std::string_view reason) override;
    StoredRound LoadRound(std::int64_t accountId, std::string_view game) override;
    ChangeResult CommitRound(std::int64_t accountId, std::string_view game, std::int64_t loadedVersion,
        std::string_view state, Amount delta, std::string_view reason) override;
    Amount LedgerTotal(std::int64_t accountId) override;
    bool InOneCommit(const std::function<void()>& work) override;
    std::size_t BatchesAtOnce() const override { return inner.BatchesAtOnce(); }
    std::vector<LedgerEntry> RecentLedger(std::int64_t accountId, std::size_t count) override;

    // The sealed text of a round state, and the state back from it (nothing when it does not open).
    std::string Seal(std::int64_t accountId, std::string_view game, std::string_view state) const;
    std::optional<std::string> Open(
        std::int64_t accountId, std::string_view game, std::string_view sealed) const;

private:
    AccountStore& inner;
    Key key;
};

} // namespace korvella
