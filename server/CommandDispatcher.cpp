// Command word lookup and the refusals every command shares.
#include "server/CommandDispatcher.h"

#include <stdexcept>

namespace korvella
{

Command ParseCommand(std::string_view line)
{
    // Only the first "=" splits: "a=b=c" gives key "a=" and argument "b=c", "x=" gives key "x="
    // and an empty argument, and a line without "=" is all key.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return {line, {}};
    return {line.substr(0, equals + 1), line.substr(equals + 1)};
}

void CommandDispatcher::Register(std::string key, Access access, Handler handler)
{
    entries.insert_or_assign(std::move(key), Entry {access, std::move(handler)});
}

void CommandDispatcher::RegisterGame(std::string game, Handler start)
{
    // operator[] creates the game's table if needed; the start handler sits under "start=" like
    // any other command of the game.
    games[std::move(game)].insert_or_assign(
        std::string(kStartKey), Entry {Access::LoggedIn, std::move(start), true});
}

void CommandDispatcher::RegisterGameCommand(const std::string& game, std::string key, Handler handler)
{
    // Registering a command for a game with no start handler creates its table, but "start=" for
    // that game still finds nothing.
    games[game].insert_or_assign(std::move(key), Entry {Access::LoggedIn, std::move(handler), true});
}

void CommandDispatcher::RegisterGameLeave(const std::string& game, LeaveHandler leave)
{
    leaves.insert_or_assign(game, std::move(leave));
}

CommandOutcome::StoreStep CommandDispatcher::LeaveActiveGame(SessionState& session) const
{
    // A moved-from string has an unspecified value, hence the explicit clear.
    const std::string game = std::move(session.ActiveGame);
    session.ActiveGame.clear();
    const auto leave = leaves.find(game);
    // The active game is forgotten even when no step is returned.
    if (leave == leaves.end() || !session.LoggedIn())
        return {};
    // The handler lives as long as the dispatcher; the session's state is copied, since the step may run
    // after the connection is gone.
    return [&handler = leave->second, left = session] {
        handler(left);
        return CommandOutcome {};
    };
}

const CommandDispatcher::Entry* CommandDispatcher::Find(
    const SessionState& session, const Command& command) const
{
    // For "start=" the argument names the game, and only that game's table is searched.
    if (command.Key == kStartKey) {
        const auto game = games.find(command.Argument);
        if (game == games.end())
            return nullptr;
        const auto start = game->second.find(kStartKey);
        return start == game->second.end() ? nullptr : &start->second;
    }
    // The active game's commands shadow the general ones of the same word; a word the game lacks
    // falls through to the general table.
    if (!session.ActiveGame.empty()) {
        const auto game = games.find(session.ActiveGame);
        if (game != games.end()) {
            const auto found = game->second.find(command.Key);
            if (found != game->second.end())
                return &found->second;
        }
    }
    const auto found = entries.find(command.Key);
    return found == entries.end() ? nullptr : &found->second;
}

CommandOutcome CommandDispatcher::Dispatch(SessionState& session, std::string_view line) const
{
    const Command command = ParseCommand(line);
    const Entry* entry = Find(session, command);
    if (!entry)
        return {{std::string(kUnknownReply)}, {}, false};
    // Game entries are always LoggedIn, so every game command and start is refused here without a
    // login.
    if (entry->access == Access::LoggedIn && !session.LoggedIn())
        return {{std::string(kNotLoggedInReply)}, {}, false};
    // Starting another game first settles what the session left in the one before, in the same store step.
    CommandOutcome::StoreStep leaving;
    if (command.Key == kStartKey) {
        // Starting the game already active does not run its leave handler; the active game is set
        // before its start handler runs, even if that handler refuses.
        if (session.ActiveGame != command.Argument)
            leaving = LeaveActiveGame(session);
        session.ActiveGame = std::string(command.Argument);
    }
    // Only a general command with nothing to settle runs here, on the calling thread.
    if (!entry->onStore && !leaving)
        return entry->handler(session, command.Argument);
    // The entry lives as long as the dispatcher and the session waits for its store step, so both may be
    // used from the store thread.
    CommandOutcome outcome;
    outcome.OnStore
        = [entry, &session, argument = std::string(command.Argument), leaving = std::move(leaving)] {
              // The previous game's leave step runs before the new command's handler, so its
              // settlement is stored first.
              if (leaving)
                  leaving();
              return FinishedOnStore(entry->handler(session, argument));
          };
    return outcome;
}

bool CommandDispatcher::IsGameCommand(const SessionState& session, std::string_view line) const
{
    const Command command = ParseCommand(line);
    // A session that is not logged in is never batched, since its game commands would only be
    // refused.
    if (command.Key == kStartKey || session.ActiveGame.empty() || !session.LoggedIn())
        return false;
    const auto game = games.find(session.ActiveGame);
    return game != games.end() && game->second.contains(command.Key);
}

CommandOutcome CommandDispatcher::FinishedOnStore(CommandOutcome outcome)
{
    // Each further step's lines are appended after the earlier ones, and CloseAfter stays set once
    // any step asks for it: lines "A" then a step giving "B" end as "A", "B".
    while (outcome.OnStore) {
        auto lines = std::move(outcome.Lines);
        const bool closeAfter = outcome.CloseAfter;
        outcome = outcome.OnStore();
        lines.insert(lines.end(), outcome.Lines.begin(), outcome.Lines.end());
        outcome.Lines = std::move(lines);
        outcome.CloseAfter = outcome.CloseAfter || closeAfter;
    }
    // Game handlers run on the store thread and cannot hand work to a worker thread, so a Deferred
    // step is refused.
    if (outcome.Deferred)
        throw std::logic_error("a game command handed work to a worker thread");
    return outcome;
}

std::vector<std::string> CommandDispatcher::Words() const
{
    std::vector<std::string> words;
    for (const auto& [key, entry] : entries)
        words.push_back(key);
    for (const auto& [game, commands] : games)
        for (const auto& [key, entry] : commands)
            words.push_back(key == kStartKey ? key + game : key);
    return words;
}

CommandOutcome ServerErrorOutcome()
{
    CommandOutcome outcome;
    outcome.Lines.emplace_back(CommandDispatcher::kServerErrorReply);
    return outcome;
}

CommandOutcome BusyOutcome()
{
    CommandOutcome outcome;
    outcome.Lines.emplace_back(CommandDispatcher::kBusyReply);
    return outcome;
}

CommandOutcome RunToCompletion(CommandOutcome outcome)
{
    // When both are set, OnStore runs first; Deferred()() runs the worker step and then the loop
    // step it returns, both on this thread.
    while (outcome.OnStore || outcome.Deferred) {
        auto lines = std::move(outcome.Lines);
        const bool closeAfter = outcome.CloseAfter;
        if (outcome.OnStore)
            outcome = outcome.OnStore();
        else
            outcome = outcome.Deferred()();
        lines.insert(lines.end(), outcome.Lines.begin(), outcome.Lines.end());
        outcome.Lines = std::move(lines);
        outcome.CloseAfter = outcome.CloseAfter || closeAfter;
    }
    return outcome;
}

} // namespace korvella
