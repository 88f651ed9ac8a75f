// Ed25519 key pairs for update packages, and their text form (lower-case hex on one line).
#pragma once

#include "update/PackageFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

struct TKeyPair {
    TPublicKey Public {};
    TSecretKey Secret {};
};

// A fresh random pair; `seed` (32 bytes) makes it reproducible for tests and fuzzing.
TKeyPair MakeKeyPair();
TKeyPair MakeKeyPair(std::span<const std::uint8_t, 32> seed);

std::string ToHex(std::span<const std::uint8_t> bytes);
// The key of a hex text (surrounding blanks and a final line break allowed); nothing when it is
// not exactly a key's length of hex digits.
std::optional<TPublicKey> ParsePublicKey(std::string_view text);
std::optional<TSecretKey> ParseSecretKey(std::string_view text);

// The key this client trusts, from the build setting; nothing when the build carries none.
std::optional<TPublicKey> BuiltInUpdateKey();

} // namespace korvella
