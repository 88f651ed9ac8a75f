// Sliding windows of attempts, check slots, and growing delays after wrong passwords.
#include "server/LoginLimiter.h"

#include <algorithm>

namespace korvella
{

namespace
{

// Addresses remembered per account as having logged in to it.
constexpr std::size_t kKnownAddresses = 16;

// LF sits between the two parts, so the keys for "ab","c" and "a","bc" differ.
std::string PairKey(std::string_view account, std::string_view address)
{
    std::string key(account);
    key += '\n';
    key += address;
    return key;
}

} // namespace

LoginLimiter::Ticket::Ticket(LoginLimiter& owner, std::string accountName, std::string peerAddress)
    : limiter(owner)
    , account(std::move(accountName))
    , address(std::move(peerAddress))
{
}

// Each ticket gives back the check slot Admit counted, whether or not Finish ran. The ticket is
// shared, so this runs when its last copy goes. The limiter must outlive every ticket.
LoginLimiter::Ticket::~Ticket()
{
    limiter.Release(address);
}

// Only the first Finish records an outcome; any later call does nothing.
void LoginLimiter::Ticket::Finish(bool succeeded, Clock::time_point now)
{
    if (finished)
        return;
    finished = true;
    limiter.Record(account, address, succeeded, now);
}

LoginLimiter::LoginLimiter(Limits chosen)
    : limits(chosen)
{
}

// Times are pushed in order, oldest first. With a 60 s window and entries at 0 s and 30 s, a call
// at now = 60 s drops the 0 s entry and keeps the 30 s one.
void LoginLimiter::Expire(Times& times, Clock::time_point now, Clock::duration window)
{
    while (!times.empty() && now - times.front() >= window)
        times.pop_front();
}

// With FreeFailures 3 and FirstDelay 1 s, 2 failures give 0 s, 3 give 1 s, and 5 give 4 s (the
// loop doubles twice). The result never exceeds MaxDelay.
std::chrono::seconds LoginLimiter::Delay(std::size_t failures) const
{
    if (failures < limits.FreeFailures)
        return std::chrono::seconds(0);
    // Doubling from the first delay, stopping at the cap well before the shift could overflow.
    auto delay = limits.FirstDelay;
    for (std::size_t i = limits.FreeFailures; i < failures && delay < limits.MaxDelay; ++i)
        delay *= 2;
    return std::min(delay, limits.MaxDelay);
}

bool LoginLimiter::IsKnown(const AccountHistory& history, std::string_view address) const
{
    return std::find(history.KnownAddresses.begin(), history.KnownAddresses.end(), address)
        != history.KnownAddresses.end();
}

// Attempts and check slots are counted only on Go, so a refused attempt takes no place in any
// window.
LoginLimiter::Admission LoginLimiter::Admit(
    std::string_view account, std::string_view address, Clock::time_point now)
{
    const std::lock_guard lock(guard);
    // Sweep runs first, so its erasing cannot invalidate the iterators looked up below.
    Sweep(now);
    const std::string accountKey(account);
    const std::string addressKey(address);

    const auto history = accounts.find(accountKey);
    const bool known = history != accounts.end() && IsKnown(history->second, address);
    // A flood of strangers fills the queue of checks; an address that logged in to this account before
    // still gets its turn.
    if (!known && checksInAll >= limits.ChecksInAll)
        return {Verdict::Busy, {}};
    const auto checks = checksByAddress.find(addressKey);
    if (checks != checksByAddress.end() && checks->second >= limits.ChecksPerAddress)
        return {Verdict::Busy, {}};
    // Only strangers meet the account's failure ceiling; failures from every address count toward
    // it.
    if (history != accounts.end() && !known) {
        Expire(history->second.Failures, now, limits.FailureWindow);
        if (history->second.Failures.size() >= limits.AccountCeiling)
            return {Verdict::Wait, {}};
    }
    // With the numbers above, a pair with 5 failures waits until 4 s after its last one.
    const auto pair = failuresByPair.find(PairKey(account, address));
    if (pair != failuresByPair.end() && now < pair->second.Last + Delay(pair->second.Count))
        return {Verdict::Wait, {}};

    Times& fromAddress = attemptsByAddress[addressKey];
    Expire(fromAddress, now, limits.RateWindow);
    Times& forAccount = attemptsByAccount[accountKey];
    Expire(forAccount, now, limits.RateWindow);
    // A known address skips the account's window, and its attempts are not added to it.
    if (fromAddress.size() >= limits.AttemptsPerAddress
        || (!known && forAccount.size() >= limits.AttemptsPerAccount))
        return {Verdict::TooMany, {}};
    fromAddress.push_back(now);
    if (!known)
        forAccount.push_back(now);

    // Release, called from the ticket's destructor, gives back these two counts.
    ++checksByAddress[addressKey];
    ++checksInAll;
    return {Verdict::Go, std::make_shared<Ticket>(*this, accountKey, addressKey)};
}

// Entries that reach zero are erased, so the map holds only addresses with checks still running.
void LoginLimiter::Release(const std::string& address)
{
    const std::lock_guard lock(guard);
    --checksInAll;
    const auto checks = checksByAddress.find(address);
    if (checks != checksByAddress.end() && --checks->second == 0)
        checksByAddress.erase(checks);
}

void LoginLimiter::Record(
    const std::string& account, const std::string& address, bool succeeded, Clock::time_point now)
{
    const std::lock_guard lock(guard);
    const std::string pairKey = PairKey(account, address);
    // A success clears the pair's failures but leaves the account's failure list as it is.
    if (succeeded) {
        failuresByPair.erase(pairKey);
        auto& known = accounts[account].KnownAddresses;
        if (std::find(known.begin(), known.end(), address) == known.end()) {
            // At 16 known addresses, the oldest is dropped to make room.
            if (known.size() >= kKnownAddresses)
                known.erase(known.begin());
            known.push_back(address);
        }
        return;
    }
    PairFailures& pair = failuresByPair[pairKey];
    ++pair.Count;
    pair.Last = now;
    Times& failures = accounts[account].Failures;
    Expire(failures, now, limits.FailureWindow);
    failures.push_back(now);
}

// Each map is swept only once it grows past SweepAbove, so small tables cost nothing here.
void LoginLimiter::Sweep(Clock::time_point now)
{
    auto sweepTimes = [now](std::unordered_map<std::string, Times>& map, Clock::duration window) {
        for (auto it = map.begin(); it != map.end();) {
            Expire(it->second, now, window);
            it = it->second.empty() ? map.erase(it) : std::next(it);
        }
    };
    if (attemptsByAddress.size() > limits.SweepAbove)
        sweepTimes(attemptsByAddress, limits.RateWindow);
    if (attemptsByAccount.size() > limits.SweepAbove)
        sweepTimes(attemptsByAccount, limits.RateWindow);
    if (failuresByPair.size() > limits.SweepAbove) {
        // A pair's failures are kept until max(MaxDelay, FailureWindow) has passed since its last
        // failure.
        const Clock::duration remembered = std::max<Clock::duration>(limits.MaxDelay, limits.FailureWindow);
        std::erase_if(
            failuresByPair, [&](const auto& entry) { return now - entry.second.Last >= remembered; });
    }
    if (accounts.size() > limits.SweepAbove) {
        for (auto it = accounts.begin(); it != accounts.end();) {
            Expire(it->second.Failures, now, limits.FailureWindow);
            // An account with any known address is never dropped here.
            const bool forgotten = it->second.Failures.empty() && it->second.KnownAddresses.empty();
            it = forgotten ? accounts.erase(it) : std::next(it);
        }
    }
}

} // namespace korvella
