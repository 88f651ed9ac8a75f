// Sliding-window counts of failed logins.
#include "server/LoginLimiter.h"

namespace korvella
{

LoginLimiter::LoginLimiter(Limits chosen)
    : limits(chosen)
{
}

void LoginLimiter::Expire(Failures& failures, Clock::time_point now) const
{
    while (!failures.empty() && now - failures.front() >= limits.Window)
        failures.pop_front();
}

void LoginLimiter::Sweep(FailureMap& map, Clock::time_point now) const
{
    if (map.size() <= limits.SweepAbove)
        return;
    for (auto it = map.begin(); it != map.end();) {
        Expire(it->second, now);
        it = it->second.empty() ? map.erase(it) : std::next(it);
    }
}

bool LoginLimiter::Locked(
    FailureMap& map, std::string_view key, std::size_t limit, Clock::time_point now) const
{
    const auto found = map.find(std::string(key));
    if (found == map.end())
        return false;
    Expire(found->second, now);
    return found->second.size() >= limit;
}

bool LoginLimiter::TryBegin(std::string_view account, std::string_view address, Clock::time_point now)
{
    if (Locked(byAccount, account, limits.PerAccount, now)
        || Locked(byAddress, address, limits.PerAddress, now))
        return false;
    Sweep(byAccount, now);
    Sweep(byAddress, now);
    byAccount[std::string(account)].push_back(now);
    byAddress[std::string(address)].push_back(now);
    return true;
}

void LoginLimiter::Succeeded(std::string_view account, std::string_view address)
{
    byAccount.erase(std::string(account));
    const auto found = byAddress.find(std::string(address));
    if (found != byAddress.end() && !found->second.empty()) {
        found->second.pop_back();
        if (found->second.empty())
            byAddress.erase(found);
    }
}

} // namespace korvella
