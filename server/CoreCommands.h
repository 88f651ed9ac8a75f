// The commands every connection has: keep-alive, balance query and the login exchange.
#pragma once

#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"
#include "server/LoginLimiter.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korvella
{

struct CoreServices {
    AccountStore& Accounts;
    LoginLimiter& Limiter;
    // The newest client build, announced by "lastbuild"; a client with another build updates itself.
    std::int64_t NewestBuild = 1003;
    // A hash checked in place of a missing account's, so an unknown name costs the same time as a wrong
    // password and the reply time does not reveal which names exist.
    std::string DecoyHash;
    std::function<LoginLimiter::Clock::time_point()> Now = [] { return LoginLimiter::Clock::now(); };
    // Where refused logins are reported for the operator (never with the password); may be empty.
    std::function<void(std::string_view)> Log;
};

// Replies the login exchange gives; the client only looks at the "0:" or other prefix.
inline constexpr std::string_view kLoginAccepted = "0:Welcome";
inline constexpr std::string_view kLoginRefused = "1:Wrong name or password";
inline constexpr std::string_view kLoginLockedOut = "1:Too many failed logins, try again later";
inline constexpr std::string_view kLoginTooMany = "1:Too many logins, try again later";
inline constexpr std::string_view kLoginBusy = CommandDispatcher::kBusyReply;

// Registers "ping", "account", "mybuild=", "login=", "uname", "lastbuild" and "quit". services must outlive
// the dispatcher.
void RegisterCoreCommands(CommandDispatcher& dispatcher, CoreServices& services);

} // namespace korvella
