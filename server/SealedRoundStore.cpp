// Rounds sealed with libsodium's XChaCha20-Poly1305 and written as "s1:" and base64.
#include "server/SealedRoundStore.h"

#include "server/Base64.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvella
{

namespace
{

// The form for a state with no kept part: one box over the whole state, written after this prefix.
constexpr std::string_view kSealedPrefix = "s1:";
// A line and its kept part, each sealed: "s2:" + the line's box + ":" + the kept part's box.
constexpr std::string_view kTwoPartPrefix = "s2:";
// KeptBoxOf and OpenAnew split a two-part text at the first of these after the prefix, so
// everything after it is taken as the kept box.
constexpr char kPartSeparator = ':';
// The base64 characters of a box's nonce, which begins it: 24 bytes are 32 characters, no padding.
constexpr std::size_t kNonceCharacters = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES / 3 * 4;
// How many accounts' games are remembered; past it one is forgotten for every new one.
constexpr std::size_t kRoundsRemembered = 8192;

// What is bound to the sealed text without being part of it: which account's round of which game it is.
std::string AssociatedData(std::int64_t accountId, std::string_view game)
{
    // For account 42 and game "ar" this gives "42:ar". The box is authenticated together with it,
    // so a box copied into another account's or game's round fails to open.
    return std::to_string(accountId) + ":" + std::string(game);
}

// A line is bound to the kept part it was sealed with, by that part's nonce, which no other box shares: no
// line can be read beside another kept part (an older shoe of the same account, say).
std::string LineAssociatedData(const std::string& associated, std::string_view keptBox)
{
    // The first kNonceCharacters of a base64 box are its nonce, so the line's associated data
    // becomes, say, "42:ar:" followed by 32 characters.
    return associated + ":" + std::string(keptBox.substr(0, kNonceCharacters));
}

// The kept part of a plain state, and the kept part's box of a sealed text: nothing when there is none.
std::optional<std::string_view> KeptPartOf(std::string_view plain)
{
    // The kept part is everything after the first break, and may be empty when the break ends the
    // state.
    const auto lineEnd = plain.find(kRoundKeptPartBreak);
    return lineEnd == std::string_view::npos ? std::nullopt : std::optional(plain.substr(lineEnd + 1));
}
std::optional<std::string_view> KeptBoxOf(std::string_view sealed)
{
    // A single-box text has no kept box, so RememberedKept finds nothing to reuse and Seal seals
    // the kept part anew.
    if (!sealed.starts_with(kTwoPartPrefix))
        return std::nullopt;
    const auto separator = sealed.find(kPartSeparator, kTwoPartPrefix.size());
    if (separator == std::string_view::npos)
        return std::nullopt;
    return sealed.substr(separator + 1);
}

// sodium_init only reports failure below zero (1 means it was already set up), so calling this
// more than once is harmless.
void EnsureSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

SealedRoundStore::SealedRoundStore(AccountStore& innerStore, const Key& roundKey)
    : inner(innerStore)
    , key(roundKey)
{
    // Initialised here because SealBox draws its nonces from libsodium's random source.
    EnsureSodium();
}

SealedRoundStore::Key SealedRoundStore::LoadOrCreateKey(const std::filesystem::path& keyFile)
{
    EnsureSodium();
    Key key {};
    int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // One byte more than a key, so a longer file is noticed too.
        std::array<unsigned char, kKeyBytes + 1> read {};
        // A single read of up to kKeyBytes + 1 bytes: a failed read (-1), a short file or a longer
        // one all leave got different from the key size.
        const ssize_t got = ::read(fd, read.data(), read.size());
        ::close(fd);
        // Copied out before the size check so the read buffer can be wiped on every path.
        std::copy_n(read.begin(), key.size(), key.begin());
        sodium_memzero(read.data(), read.size());
        if (got != static_cast<ssize_t>(key.size()))
            throw std::runtime_error(keyFile.string() + ": not a round key of " + std::to_string(kKeyBytes)
                + " bytes; restore it from the backup of this data folder");
        return key;
    }
    // Only a missing file leads to a new key. Any other failure throws, because a fresh key would
    // leave every round already sealed unable to open.
    if (errno != ENOENT)
        throw std::runtime_error(keyFile.string() + ": cannot read (" + std::strerror(errno) + ")");
    randombytes_buf(key.data(), key.size());
    // O_EXCL makes creation fail if the file appeared meanwhile, so an existing key is never
    // overwritten. fchmod sets 0600 exactly whatever the umask, and fsync puts the key on disk
    // before any round sealed with it can be stored.
    fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0
        && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    // The close result is folded in, so a failing close is also reported as a write failure.
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    if (!ok)
        throw std::runtime_error(keyFile.string() + ": cannot write (" + std::strerror(errno) + ")");
    return key;
}

std::string SealedRoundStore::SealBox(std::string_view associated, std::string_view text) const
{
    // The box is laid out as nonce, ciphertext, tag: a 10-byte text takes 24 + 10 + 16 = 50 bytes
    // before base64.
    std::vector<unsigned char> box(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + text.size()
        + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned char* nonce = box.data();
    // Every box gets a fresh random 24-byte nonce, which XChaCha20's nonce length allows without
    // counting. It is also what ties a line to its kept box.
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
        &sealedSize, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
        reinterpret_cast<const unsigned char*>(associated.data()), associated.size(), nullptr, nonce,
        key.data());
    return EncodeBase64(box);
}

std::optional<std::string> SealedRoundStore::OpenBox(
    std::string_view associated, std::string_view sealed) const
{
    // A text that does not decode, or is too short for a nonce and a tag, is refused here, so the
    // subtractions below cannot wrap.
    const auto box = DecodeBase64(sealed);
    if (!box
        || box->size()
            < crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES)
        return std::nullopt;
    const unsigned char* nonce = box->data();
    const std::size_t cipherSize = box->size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // The decrypt checks the tag over the ciphertext and the associated data, and fails on a wrong
    // key, another account or game, or any damaged byte.
    std::string text(cipherSize - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long textSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(text.data()), &textSize,
            nullptr, nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, cipherSize,
            reinterpret_cast<const unsigned char*>(associated.data()), associated.size(), nonce, key.data())
        != 0)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(textSize));
    return text;
}

std::optional<SealedRoundStore::KeptPair> SealedRoundStore::RememberedKept(
    std::int64_t accountId, std::string_view game) const
{
    // The caller holds rememberedMutex. The views returned point into the map's strings and are
    // valid only while the lock is held and the entry is unchanged.
    const auto found = remembered.find(RoundOf<std::string_view> {accountId, game});
    if (found == remembered.end())
        return std::nullopt;
    const auto part = KeptPartOf(found->second.Plain);
    const auto box = KeptBoxOf(found->second.Sealed);
    if (!part || !box)
        return std::nullopt;
    return KeptPair {*part, *box};
}

void SealedRoundStore::Remember(
    std::int64_t accountId, std::string_view game, std::string_view sealed, std::string_view plain) const
{
    const std::lock_guard lock(rememberedMutex);
    auto found = remembered.find(RoundOf<std::string_view> {accountId, game});
    if (found == remembered.end()) {
        // When full, whichever entry the map iterates first is dropped, not necessarily the
        // oldest.
        if (remembered.size() >= kRoundsRemembered)
            remembered.erase(remembered.begin());
        // The key is stored with its own copy of the game name, since the view passed in may not
        // outlive the call.
        found = remembered.emplace(RoundOf<std::string> {accountId, std::string(game)}, Remembered {}).first;
    }
    // Assigned into the texts already there, whose room is usually enough.
    found->second.Sealed.assign(sealed);
    found->second.Plain.assign(plain);
}

std::string SealedRoundStore::Seal(
    std::int64_t accountId, std::string_view game, std::string_view state) const
{
    const std::string associated = AssociatedData(accountId, game);
    const auto lineEnd = state.find(kRoundKeptPartBreak);
    std::string sealed;
    // With no break, the whole state is sealed as one "s1:" box.
    if (lineEnd == std::string_view::npos) {
        sealed = std::string(kSealedPrefix) + SealBox(associated, state);
    } else {
        const std::string_view kept = state.substr(lineEnd + 1);
        std::string keptBox;
        {
            const std::lock_guard lock(rememberedMutex);
            // The box is reused only when the remembered kept part equals this one. It is copied
            // into keptBox inside the lock because the views die when the lock is released.
            if (const auto known = RememberedKept(accountId, game); known && known->Part == kept)
                keptBox = known->Box;
        }
        // An empty keptBox here means nothing was reused.
        if (keptBox.empty())
            keptBox = SealBox(associated, kept);
        // The line's associated data includes the kept box's nonce, so the line opens only beside
        // this exact kept box.
        const std::string lineBox
            = SealBox(LineAssociatedData(associated, keptBox), state.substr(0, lineEnd));
        sealed.reserve(kTwoPartPrefix.size() + lineBox.size() + 1 + keptBox.size());
        sealed += kTwoPartPrefix;
        sealed += lineBox;
        sealed += kPartSeparator;
        sealed += keptBox;
    }
    // Remembered even if the commit then fails: the pair is still a true sealed-to-plain pair, so
    // a later read of this text can be trusted.
    Remember(accountId, game, sealed, state);
    return sealed;
}

std::optional<std::string> SealedRoundStore::Open(
    std::int64_t accountId, std::string_view game, std::string_view sealed) const
{
    {
        const std::lock_guard lock(rememberedMutex);
        const auto found = remembered.find(RoundOf<std::string_view> {accountId, game});
        // The plain state is copied out while the lock is held.
        if (found != remembered.end() && found->second.Sealed == sealed)
            return found->second.Plain;
    }
    // Opening happens outside the lock; OpenAnew takes it only briefly, to look for a known kept
    // part.
    auto opened = OpenAnew(accountId, game, sealed);
    // Only a text that opened is remembered, which keeps every remembered pair true.
    if (opened)
        Remember(accountId, game, sealed, *opened);
    return opened;
}

std::optional<std::string> SealedRoundStore::OpenAnew(
    std::int64_t accountId, std::string_view game, std::string_view sealed) const
{
    const std::string associated = AssociatedData(accountId, game);
    if (sealed.starts_with(kSealedPrefix))
        return OpenBox(associated, sealed.substr(kSealedPrefix.size()));
    if (!sealed.starts_with(kTwoPartPrefix))
        return std::nullopt;
    const std::string_view boxes = sealed.substr(kTwoPartPrefix.size());
    const auto separator = boxes.find(kPartSeparator);
    if (separator == std::string_view::npos)
        return std::nullopt;
    const std::string_view keptBox = boxes.substr(separator + 1);
    // The line is opened first: if it does not open under this kept box's nonce, the kept box is
    // never opened.
    auto line = OpenBox(LineAssociatedData(associated, keptBox), boxes.substr(0, separator));
    if (!line)
        return std::nullopt;
    std::optional<std::string> kept;
    {
        const std::lock_guard lock(rememberedMutex);
        // The same box text as the remembered one holds the same kept part, because remembered
        // pairs are true, so the part is copied instead of decrypted.
        if (const auto known = RememberedKept(accountId, game); known && known->Box == keptBox)
            kept = std::string(known->Part);
    }
    if (!kept)
        kept = OpenBox(associated, keptBox);
    if (!kept)
        return std::nullopt;
    // The line and kept part are joined again with the break, giving back the state exactly as
    // Seal received it.
    line->reserve(line->size() + 1 + kept->size());
    *line += kRoundKeptPartBreak;
    *line += *kept;
    return line;
}

std::int64_t SealedRoundStore::CreateAccount(
    std::string_view name, std::string_view passwordHash, Amount balance)
{
    // Everything but rounds passes unchanged to the inner store.
    return inner.CreateAccount(name, passwordHash, balance);
}

std::optional<AccountRecord> SealedRoundStore::FindAccount(std::string_view name)
{
    return inner.FindAccount(name);
}

std::optional<Amount> SealedRoundStore::Balance(std::int64_t accountId)
{
    return inner.Balance(accountId);
}

AccountStore::ChangeResult SealedRoundStore::ChangeBalance(
    std::int64_t accountId, Amount delta, std::string_view reason)
{
    return inner.ChangeBalance(accountId, delta, reason);
}

StoredRound SealedRoundStore::LoadRound(std::int64_t accountId, std::string_view game)
{
    StoredRound round = inner.LoadRound(accountId, game);
    // A state with neither prefix, such as an empty one or one written before sealing, is returned
    // as read.
    if (round.State.starts_with(kSealedPrefix) || round.State.starts_with(kTwoPartPrefix))
        if (auto opened = Open(accountId, game, round.State))
            round.State = std::move(*opened);
    return round;
}

AccountStore::ChangeResult SealedRoundStore::CommitRound(std::int64_t accountId, std::string_view game,
    std::int64_t loadedVersion, std::string_view state, Amount delta, std::string_view reason)
{
    // No round is nothing to hide, and stays the empty state every game reads as "no round".
    const std::string stored = state.empty() ? std::string() : Seal(accountId, game, state);
    // Only the stored text differs from what the game gave. The version check, the money move and
    // the ledger reason are left to the inner store.
    return inner.CommitRound(accountId, game, loadedVersion, stored, delta, reason);
}

Amount SealedRoundStore::LedgerTotal(std::int64_t accountId)
{
    return inner.LedgerTotal(accountId);
}

bool SealedRoundStore::InOneCommit(const std::function<void()>& work)
{
    return inner.InOneCommit(work);
}

std::vector<LedgerEntry> SealedRoundStore::RecentLedger(std::int64_t accountId, std::size_t count)
{
    return inner.RecentLedger(accountId, count);
}

} // namespace korvella
