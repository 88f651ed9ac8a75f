// Command word lookup and the refusals every command shares.
#include "server/CommandDispatcher.h"

namespace korvella
{

Command ParseCommand(std::string_view line)
{
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return {line, {}};
    return {line.substr(0, equals + 1), line.substr(equals + 1)};
}

void CommandDispatcher::Register(std::string key, Access access, Handler handler)
{
    entries.insert_or_assign(std::move(key), Entry {access, std::move(handler)});
}

CommandOutcome CommandDispatcher::Dispatch(SessionState& session, std::string_view line) const
{
    const Command command = ParseCommand(line);
    const auto found = entries.find(command.Key);
    if (found == entries.end())
        return {{std::string(kUnknownReply)}, {}, false};
    if (found->second.access == Access::LoggedIn && !session.LoggedIn())
        return {{std::string(kNotLoggedInReply)}, {}, false};
    return found->second.handler(session, command.Argument);
}

CommandOutcome RunToCompletion(CommandOutcome outcome)
{
    while (outcome.Deferred) {
        auto finish = outcome.Deferred();
        auto lines = std::move(outcome.Lines);
        outcome = finish();
        lines.insert(lines.end(), outcome.Lines.begin(), outcome.Lines.end());
        outcome.Lines = std::move(lines);
    }
    return outcome;
}

} // namespace korvella
