// Cashier session tokens and the cookie header they come back in.
#include "server/web/WebSessions.h"

#include <array>
#include <sodium.h>
#include <stdexcept>

namespace korvella
{

namespace
{

// 32 random bytes become a token of 64 lowercase hex characters, the exact shape IsToken accepts.
constexpr std::size_t kTokenBytes = 32;

// Refuses anything but 64 lowercase hex digits before the lock is taken or a key string is built,
// so a malformed or oversized cookie costs no map look-up.
bool IsToken(std::string_view text)
{
    if (text.size() != kTokenBytes * 2)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string NewToken()
{
    // libsodium allows sodium_init to be called again: after the first success it returns 1 and
    // does nothing, so it runs before each token.
    if (sodium_init() < 0)
        throw std::runtime_error("cannot start libsodium");
    std::array<unsigned char, kTokenBytes> bytes {};
    randombytes_buf(bytes.data(), bytes.size());
    // sodium_bin2hex writes 64 hex characters and a terminating zero, hence the extra byte,
    // dropped right after so the string holds only the digits.
    std::string hex(kTokenBytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    hex.pop_back();
    return hex;
}

} // namespace

WebSessions::WebSessions(std::chrono::seconds sessionLifetime, std::size_t sessionCapacity)
    : lifetime(sessionLifetime)
    , capacity(sessionCapacity)
{
}

std::string WebSessions::Open(const WebSession& session, Clock::time_point now)
{
    // The token is drawn before the lock is taken, so the random draw holds up no other request.
    std::string token = NewToken();
    const std::lock_guard lock(guard);
    // Expired entries are swept only when the map is full; until then they stay until Find meets
    // them.
    if (sessions.size() >= capacity)
        SweepExpired(now);
    // Still full of live sessions: the oldest-looking one makes room, so logins never stop working.
    if (sessions.size() >= capacity)
        sessions.erase(sessions.begin());
    sessions[token] = {session, now + lifetime};
    return token;
}

std::optional<WebSession> WebSessions::Find(std::string_view token, Clock::time_point now)
{
    if (!IsToken(token))
        return std::nullopt;
    const std::lock_guard lock(guard);
    const auto found = sessions.find(std::string(token));
    if (found == sessions.end())
        return std::nullopt;
    // Expiry is checked on every look-up, so an expired token is refused even when no sweep has
    // run, and its entry goes then.
    if (found->second.Expires <= now) {
        sessions.erase(found);
        return std::nullopt;
    }
    return found->second.Session;
}

void WebSessions::Close(std::string_view token)
{
    // Closing an unknown or empty token erases nothing.
    const std::lock_guard lock(guard);
    sessions.erase(std::string(token));
}

void WebSessions::SweepExpired(Clock::time_point now)
{
    std::erase_if(sessions, [now](const auto& entry) { return entry.second.Expires <= now; });
}

// Splits at ';', drops leading spaces from each pair and returns the value of the first pair whose
// name matches exactly. Example: "a=1; korvella_cashier=ab" with name korvella_cashier gives "ab";
// "xkorvella_cashier=ab" gives nothing.
std::optional<std::string_view> CookieValue(std::string_view header, std::string_view name)
{
    while (!header.empty()) {
        const auto end = header.find(';');
        std::string_view pair = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view {} : header.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name)
            return pair.substr(equals + 1);
    }
    return std::nullopt;
}

} // namespace korvella
