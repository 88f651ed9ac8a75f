// Slows password guessing: too many failed logins for one account or from one address lock it out a while.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvella
{

struct LoginLimits {
    // Failures allowed within Window before further attempts are refused unchecked.
    std::size_t PerAccount = 5;
    std::size_t PerAddress = 20;
    std::chrono::seconds Window {300};
    // Past this many tracked names or addresses, expired entries are swept out.
    std::size_t SweepAbove = 65536;
};

class LoginLimiter
{
public:
    using Clock = std::chrono::steady_clock;

    using Limits = LoginLimits;

    explicit LoginLimiter(Limits limits = {});

    // Called before a password is checked. Refuses when the account or the address is locked out; otherwise
    // counts the attempt as a failure until Succeeded says otherwise, so attempts running in parallel count
    // at once.
    bool TryBegin(std::string_view account, std::string_view address, Clock::time_point now);

    // The attempt begun for this account and address was right: the account's failures are forgiven and the
    // address's provisional failure is taken back.
    void Succeeded(std::string_view account, std::string_view address);

private:
    using Failures = std::deque<Clock::time_point>;
    using FailureMap = std::unordered_map<std::string, Failures>;

    void Expire(Failures& failures, Clock::time_point now) const;
    void Sweep(FailureMap& map, Clock::time_point now) const;
    bool Locked(FailureMap& map, std::string_view key, std::size_t limit, Clock::time_point now) const;

    Limits limits;
    FailureMap byAccount;
    FailureMap byAddress;
};

} // namespace korvella
