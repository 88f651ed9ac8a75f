// Ed25519 key pairs through libsodium, and their hex text.
#include "update/UpdateKeys.h"

#include <cctype>
#include <sodium.h>

#ifndef KORVELLA_UPDATE_PUBLIC_KEY
#define KORVELLA_UPDATE_PUBLIC_KEY ""
#endif

namespace korvella
{

namespace
{

// Trims surrounding whitespace, then accepts exactly 2N hex digits with nothing ignored: a 32-byte
// public key needs 64 digits, a 64-byte secret key 128.
template<std::size_t N> std::optional<std::array<std::uint8_t, N>> ParseHexKey(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    std::array<std::uint8_t, N> key {};
    std::size_t length = 0;
    if (text.size() != 2 * N
        || sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length, nullptr) != 0
        || length != N)
        return std::nullopt;
    return key;
}

void InitSodium()
{
    // sodium_init returns 1 when it has already run, so only a negative result is a failure and
    // repeated calls are harmless.
    if (sodium_init() < 0)
        throw UpdateError("the signature library could not be initialised");
}

} // namespace

TKeyPair MakeKeyPair()
{
    InitSodium();
    TKeyPair pair;
    crypto_sign_ed25519_keypair(pair.Public.data(), pair.Secret.data());
    return pair;
}

TKeyPair MakeKeyPair(std::span<const std::uint8_t, 32> seed)
{
    InitSodium();
    TKeyPair pair;
    // The same seed always gives the same pair.
    crypto_sign_ed25519_seed_keypair(pair.Public.data(), pair.Secret.data(), seed.data());
    return pair;
}

std::string ToHex(std::span<const std::uint8_t> bytes)
{
    // sodium_bin2hex writes a terminating NUL, hence the extra byte, which pop_back then removes.
    std::string text(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
    text.pop_back();
    return text;
}

std::optional<TPublicKey> ParsePublicKey(std::string_view text)
{
    return ParseHexKey<32>(text);
}

std::optional<TSecretKey> ParseSecretKey(std::string_view text)
{
    return ParseHexKey<64>(text);
}

std::optional<TPublicKey> BuiltInUpdateKey()
{
    // The text comes from the build-time macro and goes through ParsePublicKey, so anything that
    // is not 64 hex digits after trimming gives nullopt.
    return ParsePublicKey(KORVELLA_UPDATE_PUBLIC_KEY);
}

} // namespace korvella
