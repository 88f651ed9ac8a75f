// Keeps the rounds of a store unreadable to anyone who can read the store but not the server's key.
#pragma once

#include "server/AccountStore.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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
// again unchanged while the part stays the same and the rest bound to it: a blackjack step seals a short
// line, not the whole shoe. The store remembers, for each account and game, the text it last sealed or opened
// and the state that text holds. A round read back exactly as remembered is taken without opening it, and an
// unchanged kept part reuses its box: a step costs comparisons rather than opening and sealing.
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
    // A sealed text this store made or opened itself, and the state it opens to. Only ever such a true pair,
    // so a stored text equal to Sealed can be taken as Plain.
    struct Remembered {
        std::string Sealed;
        std::string Plain;
    };
    // Whose round of which game; looked up by a view, so no text is built for the look-up.
    template<typename Text> struct RoundOf {
        std::int64_t Account;
        Text Game;
    };
    struct RoundHash {
        using is_transparent = void;
        template<typename Text> std::size_t operator()(const RoundOf<Text>& round) const
        {
            return std::hash<std::int64_t> {}(round.Account) ^ std::hash<std::string_view> {}(round.Game);
        }
    };
    struct SameRound {
        using is_transparent = void;
        template<typename Left, typename Right>
        bool operator()(const RoundOf<Left>& left, const RoundOf<Right>& right) const
        {
            return left.Account == right.Account
                && std::string_view(left.Game) == std::string_view(right.Game);
        }
    };

    std::string SealBox(std::string_view associated, std::string_view text) const;
    std::optional<std::string> OpenBox(std::string_view associated, std::string_view sealed) const;
    // Opens the text with the key (a kept part it remembers is not opened again).
    std::optional<std::string> OpenAnew(
        std::int64_t accountId, std::string_view game, std::string_view sealed) const;
    struct KeptPair {
        std::string_view Part;
        std::string_view Box;
    };
    // Under rememberedMutex: the kept part remembered for the account's game, and its box, if any.
    std::optional<KeptPair> RememberedKept(std::int64_t accountId, std::string_view game) const;
    void Remember(
        std::int64_t accountId, std::string_view game, std::string_view sealed, std::string_view plain) const;

    AccountStore& inner;
    Key key;
    mutable std::mutex rememberedMutex;
    mutable std::unordered_map<RoundOf<std::string>, Remembered, RoundHash, SameRound> remembered;
};

} // namespace korvella
