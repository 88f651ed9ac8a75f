// Keep-alive, balance query and the login exchange.
//
// The exchange as the client runs it: "mybuild=<build>" (never answered), "login=<name>:<password>",
// "uname", "lastbuild", then "account". Accepted replies start "0:", refusals "1:". The name is everything
// before the first ":" of the login value; account names never contain one.
#include "server/CoreCommands.h"

#include "server/AmountText.h"
#include "server/PasswordHasher.h"

#include <charconv>

namespace korvella
{

namespace
{

using Access = CommandDispatcher::Access;

CommandOutcome Reply(std::string line)
{
    return {{std::move(line)}, {}, false};
}

void Report(const CoreServices& services, const std::string& message)
{
    if (services.Log)
        services.Log(message);
}

CommandOutcome Login(CoreServices& services, SessionState& session, std::string_view credentials)
{
    // A new login always starts logged out, so a refused one never leaves the old account in use.
    session.AccountId.reset();
    session.AccountName.clear();
    session.ActiveGame.clear();

    const auto colon = credentials.find(':');
    const std::string name(credentials.substr(0, colon));
    const std::string password(
        colon == std::string_view::npos ? std::string_view {} : credentials.substr(colon + 1));
    if (!services.Limiter.TryBegin(name, session.PeerAddress, services.Now())) {
        Report(services, "login locked out for \"" + name + "\" from " + session.PeerAddress);
        return Reply(std::string(kLoginLockedOut));
    }

    const auto account = services.Accounts.FindAccount(name);
    std::string hash = account ? account->PasswordHash : services.DecoyHash;

    CommandOutcome outcome;
    outcome.Deferred = [&services, &session, account, hash = std::move(hash), password, name]() {
        const bool matches = PasswordHasher::Verify(hash, password) && account.has_value();
        return CommandOutcome::LoopStep([&services, &session, account, matches, name]() {
            if (!matches) {
                Report(services, "login refused for \"" + name + "\" from " + session.PeerAddress);
                return Reply(std::string(kLoginRefused));
            }
            services.Limiter.Succeeded(name, session.PeerAddress);
            session.AccountId = account->Id;
            session.AccountName = account->DisplayName;
            return Reply(std::string(kLoginAccepted));
        });
    };
    return outcome;
}

} // namespace

void RegisterCoreCommands(CommandDispatcher& dispatcher, CoreServices& services)
{
    dispatcher.Register(
        "ping", Access::Anyone, [](SessionState&, std::string_view) { return Reply("pong"); });

    dispatcher.Register("account", Access::LoggedIn, [&services](SessionState& session, std::string_view) {
        const auto balance = services.Accounts.Balance(*session.AccountId);
        if (!balance)
            return Reply("1:No such account");
        return Reply("0:account=" + FormatAmountText(*balance));
    });

    dispatcher.Register("mybuild=", Access::Anyone, [](SessionState& session, std::string_view value) {
        std::int64_t build = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), build);
        if (error == std::errc {} && end == value.data() + value.size())
            session.ClientBuild = build;
        return CommandOutcome {};
    });

    dispatcher.Register("login=", Access::Anyone, [&services](SessionState& session, std::string_view value) {
        return Login(services, session, value);
    });

    dispatcher.Register("uname", Access::LoggedIn,
        [](SessionState& session, std::string_view) { return Reply("0:" + session.AccountName); });

    dispatcher.Register("lastbuild", Access::Anyone, [&services](SessionState&, std::string_view) {
        return Reply("0:" + std::to_string(services.NewestBuild));
    });

    // The title screen's exit button says goodbye this way and reads nothing back.
    dispatcher.Register("quit", Access::Anyone, [](SessionState&, std::string_view) {
        CommandOutcome outcome;
        outcome.CloseAfter = true;
        return outcome;
    });
}

} // namespace korvella
