// Slow salted password hashes (Argon2id) so a stolen store does not give away the passwords.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvella
{

class PasswordHasher
{
public:
    struct Cost {
        unsigned long long Operations;
        std::size_t MemoryBytes;
    };
    // The cost new hashes get: OWASP's current first choice for Argon2id, 19 MiB of memory and two passes
    // (one lane, the only one libsodium uses); a few tens of milliseconds per check on a desktop core.
    static Cost StandardCost();
    // The smallest cost the algorithm allows; only for tests and fuzzing, where speed matters more.
    static Cost MinimumCost();

    explicit PasswordHasher(Cost cost = StandardCost());

    // A self-describing hash string (algorithm, cost, salt, digest). Throws std::runtime_error when the
    // machine cannot spare the memory.
    std::string Hash(std::string_view password) const;

    // True when password matches hash. Safe to call from several threads at once. The cost stored in the
    // hash is used, so hashes made with another cost still verify.
    static bool Verify(std::string_view hash, std::string_view password);

private:
    Cost cost;
};

} // namespace korvella
