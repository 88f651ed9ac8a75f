// The cashier's short-lived sessions: a random token in a cookie stands for one logged-in account.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvella
{

struct WebSession {
    std::int64_t AccountId = 0;
    std::string DisplayName;
};

// Tokens are 32 random bytes in hex; only the token travels, in a cookie the page's scripts cannot read.
// Safe to use from several threads.
class WebSessions
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::string_view kCookieName = "korvella_cashier";

    WebSessions(std::chrono::seconds lifetime, std::size_t capacity);

    std::string Open(const WebSession& session, Clock::time_point now);
    // The session of a token that is still alive; nothing for an unknown, expired or malformed token.
    std::optional<WebSession> Find(std::string_view token, Clock::time_point now);
    void Close(std::string_view token);

    std::chrono::seconds Lifetime() const { return lifetime; }

private:
    struct Entry {
        WebSession Session;
        Clock::time_point Expires;
    };
    void SweepExpired(Clock::time_point now);

    std::chrono::seconds lifetime;
    std::size_t capacity;
    std::mutex guard;
    std::unordered_map<std::string, Entry> sessions;
};

// The value of one cookie in a Cookie header ("a=1; korvella_cashier=..."), or nothing.
std::optional<std::string_view> CookieValue(std::string_view header, std::string_view name);

} // namespace korvella
