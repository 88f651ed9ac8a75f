// Registering accounts and checking cashier logins against the account store.
#include "server/web/WebAccounts.h"

#include "platform/text/Utf8.h"
#include "server/AccountName.h"

namespace korvella
{

namespace
{

constexpr std::size_t kMinPasswordCharacters = 8;
constexpr std::size_t kMaxPasswordCharacters = 64;
// Longer than any name can be in UTF-8 (64 characters of at most 4 bytes): refused before any work.
constexpr std::size_t kMaxNameBytes = 256;

// A name's stored form when it is one an account may have.
std::optional<std::string> StoredName(std::string_view name)
{
    if (name.size() > kMaxNameBytes)
        return std::nullopt;
    auto stored = StoredTextFromUtf8(name);
    if (!stored || !AccountStore::IsValidName(*stored))
        return std::nullopt;
    return stored;
}

// A new password: 8 to 64 characters the client can type, none of them a control character.
std::optional<std::string> StoredNewPassword(std::string_view password)
{
    if (password.size() > kMaxPasswordCharacters * 4)
        return std::nullopt;
    auto stored = StoredTextFromUtf8(password);
    if (!stored)
        return std::nullopt;
    const std::u32string characters = platform::DecodeUtf8(*stored);
    if (characters.size() < kMinPasswordCharacters || characters.size() > kMaxPasswordCharacters)
        return std::nullopt;
    for (const char32_t c : characters)
        if (c < 0x20 || c == 0x7F)
            return std::nullopt;
    return stored;
}

} // namespace

WebAccounts::WebAccounts(AccountStore& accountStore, LoginLimiter& loginLimiter, WebAccountsConfig chosen)
    : store(accountStore)
    , limiter(loginLimiter)
    , config(chosen)
    , decoyHash(PasswordHasher(chosen.HashCost).Hash("decoy"))
{
}

RegisterResult WebAccounts::Register(
    std::string_view name, std::string_view password, std::string_view repeated, std::string_view address)
{
    const auto storedName = StoredName(name);
    if (!storedName)
        return RegisterResult::NameInvalid;
    // Registrations count against the same limits as logins, so neither is a way around the other.
    const auto admission = limiter.Admit(*storedName, address, LoginLimiter::Clock::now());
    if (admission.Outcome == LoginLimiter::Verdict::Busy)
        return RegisterResult::Busy;
    if (admission.Outcome != LoginLimiter::Verdict::Go)
        return RegisterResult::TooMany;
    const auto storedPassword = StoredNewPassword(password);
    if (!storedPassword)
        return RegisterResult::PasswordInvalid;
    if (password != repeated)
        return RegisterResult::PasswordsDiffer;
    if (store.FindAccount(*storedName))
        return RegisterResult::NameTaken;
    const std::string hash = PasswordHasher(config.HashCost).Hash(*storedPassword);
    try {
        store.CreateAccount(*storedName, hash, config.OpeningBalance);
    } catch (const StoreError&) {
        // Another registration took the name between the look-up and here.
        if (store.FindAccount(*storedName))
            return RegisterResult::NameTaken;
        throw;
    }
    admission.Pass->Finish(true, LoginLimiter::Clock::now());
    return RegisterResult::Created;
}

CashierLogin WebAccounts::LogIn(std::string_view name, std::string_view password, std::string_view address)
{
    const auto storedName = StoredName(name);
    if (!storedName)
        return {};
    const auto admission = limiter.Admit(*storedName, address, LoginLimiter::Clock::now());
    if (admission.Outcome == LoginLimiter::Verdict::Busy)
        return {CashierLoginResult::Busy, 0, {}};
    if (admission.Outcome != LoginLimiter::Verdict::Go)
        return {CashierLoginResult::TooMany, 0, {}};
    // A password with a character the client cannot type is nobody's: it is checked as sent and fails.
    const std::string storedPassword = StoredTextFromUtf8(password).value_or(std::string(password));
    const auto account = store.FindAccount(*storedName);
    const bool matches
        = PasswordHasher::Verify(account ? account->PasswordHash : decoyHash, storedPassword) && account;
    admission.Pass->Finish(matches, LoginLimiter::Clock::now());
    if (!matches)
        return {};
    return {CashierLoginResult::Accepted, account->Id, account->DisplayName};
}

} // namespace korvella
