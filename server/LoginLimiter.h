// Keeps logins from being a way to guess passwords, lock owners out or starve everyone else's logins.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvella
{

struct LoginLimits {
    // Login attempts, right or wrong, allowed within RateWindow from one address, and for one account from
    // addresses that have not logged in to it before.
    std::size_t AttemptsPerAddress = 30;
    std::size_t AttemptsPerAccount = 10;
    std::chrono::seconds RateWindow {60};
    // Password checks waiting or running at once for one address, and in all (not counting addresses that
    // have logged in to the account before); past them a login is turned away at once instead of queueing.
    std::size_t ChecksPerAddress = 8;
    std::size_t ChecksInAll = 128;
    // Wrong passwords for one account from one address that cost nothing; after them the wait before the
    // next attempt starts at FirstDelay and doubles with each further failure, up to MaxDelay.
    std::size_t FreeFailures = 3;
    std::chrono::seconds FirstDelay {2};
    std::chrono::seconds MaxDelay {300};
    // Wrong passwords for one account from all addresses within FailureWindow past which only addresses
    // that have logged in to it before may try it.
    std::size_t AccountCeiling = 30;
    std::chrono::seconds FailureWindow {900};
    // Past this many remembered names, addresses or pairs, expired entries are swept out.
    std::size_t SweepAbove = 65536;
};

// All of it is in memory and starts empty with the process. Safe to use from several threads.
class LoginLimiter
{
public:
    using Clock = std::chrono::steady_clock;
    using Limits = LoginLimits;

    enum class Verdict {
        Go,
        // Too many password checks waiting: try again in a moment.
        Busy,
        // Too many attempts within the rate window.
        TooMany,
        // Too many wrong passwords: wait for the delay, or log in from an address that did before.
        Wait,
    };

    // A password check in progress: it holds its check slot until it is destroyed, and Finish tells the
    // limiter whether the password was right. A ticket destroyed unfinished (its connection went away
    // before the check) counts as neither.
    class Ticket
    {
    public:
        Ticket(LoginLimiter& limiter, std::string account, std::string address);
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        void Finish(bool succeeded, Clock::time_point now);

    private:
        LoginLimiter& limiter;
        std::string account;
        std::string address;
        bool finished = false;
    };

    struct Admission {
        Verdict Outcome = Verdict::Go;
        // Set when the outcome is Go.
        std::shared_ptr<Ticket> Pass;
    };

    explicit LoginLimiter(Limits limits = {});

    // Called before a password is checked; the ticket must outlive the check.
    Admission Admit(std::string_view account, std::string_view address, Clock::time_point now);

private:
    using Times = std::deque<Clock::time_point>;
    struct PairFailures {
        std::size_t Count = 0;
        Clock::time_point Last;
    };
    struct AccountHistory {
        Times Failures;
        std::vector<std::string> KnownAddresses;
    };

    static void Expire(Times& times, Clock::time_point now, Clock::duration window);
    std::chrono::seconds Delay(std::size_t failures) const;
    bool IsKnown(const AccountHistory& history, std::string_view address) const;
    void Sweep(Clock::time_point now);
    void Release(const std::string& address);
    void Record(
        const std::string& account, const std::string& address, bool succeeded, Clock::time_point now);

    Limits limits;
    std::mutex guard;
    std::unordered_map<std::string, Times> attemptsByAddress;
    std::unordered_map<std::string, Times> attemptsByAccount;
    std::unordered_map<std::string, std::size_t> checksByAddress;
    std::size_t checksInAll = 0;
    // Keyed by account, a newline (never part of a name or an address), and address.
    std::unordered_map<std::string, PairFailures> failuresByPair;
    std::unordered_map<std::string, AccountHistory> accounts;
};

} // namespace korvella
