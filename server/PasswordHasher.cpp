// Argon2id through libsodium.
#include "server/PasswordHasher.h"

#include <sodium.h>
#include <stdexcept>

namespace korvella
{

namespace
{

// Turns libsodium's failure code into an exception, so the constructor and the static Verify can
// both call it before any hashing.
void EnsureSodium()
{
    // sodium_init is safe to call repeatedly and from several threads.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

PasswordHasher::Cost PasswordHasher::StandardCost()
{
    // Cost lists Operations first and MemoryBytes second, so this gives two passes over 19 * 1024
    // * 1024 = 19,922,944 bytes.
    constexpr std::size_t kMemoryBytes = 19 * 1024 * 1024;
    return {2, kMemoryBytes};
}

PasswordHasher::Cost PasswordHasher::MinimumCost()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(Cost chosenCost)
    : cost(chosenCost)
{
    EnsureSodium();
}

std::string PasswordHasher::Hash(std::string_view password) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.Operations, cost.MemoryBytes,
            crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return out;
}

bool PasswordHasher::Verify(std::string_view hash, std::string_view password)
{
    // Verify is static and may run before any PasswordHasher has been built, so it sets up the
    // library itself.
    EnsureSodium();
    // libsodium wants a terminated string no longer than its buffer.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    // Zero-filling first leaves a terminator after the copied bytes: a 10-byte hash fills
    // stored[0] to stored[9], and stored[10] stays zero.
    char stored[crypto_pwhash_STRBYTES] = {};
    hash.copy(stored, hash.size());
    return crypto_pwhash_str_verify(stored, password.data(), password.size()) == 0;
}

} // namespace korvella
