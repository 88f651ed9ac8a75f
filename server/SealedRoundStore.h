// Keeps the rounds of a store unreadable to anyone who can read the store but not the server's key.
#pragma once

#include "server/AccountStore.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace korvella
{

// A round holds what the player must not see yet: the order of the undealt cards, the dealer's hole card.
// This store sealing every round it writes (XChaCha20-Poly1305, keyed from the data folder's round key, the
// account and game bound in so a round cannot be moved to another account) and opens what it reads;
// everything else passes straight to the store beneath. A round written before sealing existed is read as
// it stands and sealed when next written. A sealed round that does not open (another key, damage) reaches
// the game unopened, which refuses it as unreadable rather than dealing from a guess.
//
// A round with a kept part (see kRoundKeptPartBreak) is sealed as two boxes, the kept part's box written
// again unchanged while the part stays the same and the rest bound to it: a blackjack step seals and opens
// a short line, not the whole shoe. The store remembers the kept parts it last sealed or opened for each
// account and game, so an unchanged one costs a comparison rather than sealing or opening.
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
    // A kept part as read and as sealed.
    struct KeptPart {
        std::string Plain;
        std::string Sealed;
    };

    std::string SealBox(std::string_view associated, std::string_view text) const;
    std::optional<std::string> OpenBox(std::string_view associated, std::string_view sealed) const;
    std::string SealKept(const std::string& associated, std::string_view plain) const;
    std::optional<std::string> OpenKept(const std::string& associated, std::string_view sealed) const;
    void RememberKept(const std::string& associated, std::string_view plain, std::string_view sealed) const;

    AccountStore& inner;
    Key key;
    mutable std::mutex keptMutex;
    // By account and game (their associated data).
    mutable std::unordered_map<std::string, KeptPart> keptParts;
};

} // namespace korvella
