// Registration and the cashier's login on the site: the same names, hashes and limits as the game's login.
#pragma once

#include "server/AccountStore.h"
#include "server/LoginLimiter.h"
#include "server/PasswordHasher.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

struct WebAccountsConfig {
    // What a new account starts with, as the offline demo does.
    Amount OpeningBalance = 1000 * kAmountUnit;
    PasswordHasher::Cost HashCost = PasswordHasher::StandardCost();
};

enum class RegisterResult {
    Created,
    NameInvalid,
    NameTaken,
    PasswordInvalid,
    PasswordsDiffer,
    TooMany,
    Busy
};
enum class CashierLoginResult { Accepted, Refused, TooMany, Busy };

struct CashierLogin {
    CashierLoginResult Result = CashierLoginResult::Refused;
    // Set when accepted.
    std::int64_t AccountId = 0;
    std::string DisplayName;
};

// Safe to use from several threads: the store and the limiter are, and nothing else is changed.
class WebAccounts
{
public:
    WebAccounts(AccountStore& store, LoginLimiter& limiter, WebAccountsConfig config);

    // Name and password as the browser sent them (UTF-8); address is the peer's.
    RegisterResult Register(std::string_view name, std::string_view password, std::string_view repeated,
        std::string_view address);
    CashierLogin LogIn(std::string_view name, std::string_view password, std::string_view address);

private:
    AccountStore& store;
    LoginLimiter& limiter;
    WebAccountsConfig config;
    // Checked for unknown names, so a refusal takes as long whether the name exists or not.
    std::string decoyHash;
};

} // namespace korvella
