// Keep-alive, balance query and the login exchange.
//
// The exchange as the client runs it: "mybuild=<build>" (never answered), "login=<name>:<password>",
// "uname", "lastbuild", then "account". Accepted replies start "0:", refusals "1:". The name is everything
// before the first ":" of the login value; account names never contain one.
#include "server/CoreCommands.h"

#include "games/common/WireAmount.h"
#include "server/AccountName.h"
#include "server/PasswordHasher.h"

#include <charconv>

namespace korvella
{

namespace
{

using Access = CommandDispatcher::Access;

constexpr std::size_t kMaxWireNameBytes = 64;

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
    const std::string_view givenName = credentials.substr(0, colon);
    const std::string_view givenPassword
        = colon == std::string_view::npos ? std::string_view {} : credentials.substr(colon + 1);
    // A name no account can have is refused before it is kept anywhere: the limiter's tables and the log
    // see only names of a bounded length. (One byte of the code page is one character.)
    const auto stored = givenName.size() <= kMaxWireNameBytes ? StoredTextFromWire(givenName) : std::nullopt;
    if (!stored || !AccountStore::IsValidName(*stored)) {
        Report(services, "login refused for an impossible name from " + session.PeerAddress);
        return Reply(std::string(kLoginRefused));
    }
    const std::string name = *stored;
    // A password with the code page's one unassigned byte cannot be anyone's; it is checked as sent and
    // fails.
    const std::string password = StoredTextFromWire(givenPassword).value_or(std::string(givenPassword));
    const auto admission = services.Limiter.Admit(name, session.PeerAddress, services.Now());
    switch (admission.Outcome) {
    case LoginLimiter::Verdict::Go:
        break;
    case LoginLimiter::Verdict::Busy:
        return Reply(std::string(kLoginBusy));
    case LoginLimiter::Verdict::TooMany:
        Report(services, "too many logins for \"" + name + "\" or from " + session.PeerAddress);
        return Reply(std::string(kLoginTooMany));
    case LoginLimiter::Verdict::Wait:
        Report(services, "login held back after failures for \"" + name + "\" from " + session.PeerAddress);
        return Reply(std::string(kLoginLockedOut));
    }
    const std::shared_ptr<LoginLimiter::Ticket> ticket = admission.Pass;

    // The account is looked up on the store thread, the password checked on a worker, and the session
    // logged in back on the event loop.
    CommandOutcome outcome;
    outcome.OnStore = [&services, &session, password, name, ticket]() {
        const auto account = services.Accounts.FindAccount(name);
        std::string hash = account ? account->PasswordHash : services.DecoyHash;
        CommandOutcome check;
        check.Deferred = [&services, &session, account, hash = std::move(hash), password, name, ticket]() {
            const bool matches = PasswordHasher::Verify(hash, password) && account.has_value();
            return CommandOutcome::LoopStep([&services, &session, account, matches, name, ticket]() {
                ticket->Finish(matches, services.Now());
                if (!matches) {
                    Report(services, "login refused for \"" + name + "\" from " + session.PeerAddress);
                    return Reply(std::string(kLoginRefused));
                }
                session.AccountId = account->Id;
                session.AccountName = account->DisplayName;
                return Reply(std::string(kLoginAccepted));
            });
        };
        return check;
    };
    return outcome;
}

} // namespace

void RegisterCoreCommands(CommandDispatcher& dispatcher, CoreServices& services)
{
    dispatcher.Register(
        "ping", Access::Anyone, [](SessionState&, std::string_view) { return Reply("pong"); });

    dispatcher.Register("account", Access::LoggedIn, [&services](SessionState& session, std::string_view) {
        CommandOutcome outcome;
        outcome.OnStore = [&services, accountId = *session.AccountId] {
            const auto balance = services.Accounts.Balance(accountId);
            if (!balance)
                return Reply("1:No such account");
            return Reply("0:account=" + FormatAmountText(*balance));
        };
        return outcome;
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
        [](SessionState& session, std::string_view) { return Reply("0:" + WireText(session.AccountName)); });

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
