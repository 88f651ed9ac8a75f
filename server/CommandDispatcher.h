// Routes each command line of a session to the handler registered for its command word.
#pragma once

#include "server/SessionState.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvella
{

// One command as received: "login=ann:pw" has the key "login=" and the argument "ann:pw"; "ping" has the
// key "ping" and no argument. Commands with a value always carry it after their first "=".
struct Command {
    std::string_view Key;
    std::string_view Argument;
};

Command ParseCommand(std::string_view line);

// What handling one command produced. Lines are the replies in order (possibly none: some commands are not
// answered). Work that must not hold up the other sessions goes elsewhere, and no later line of the same
// session is handled until it is done:
//  - OnStore: anything that reads or writes the store. It runs on the store thread, where a slow or locked
//    store delays only the sessions waiting for it, and gives back the rest of the command (replies, more
//    steps), which the session then handles like this outcome.
//  - Deferred: CPU work (a password hash). It runs on a worker thread and gives back the step that finishes
//    the command on the event loop.
struct CommandOutcome {
    using LoopStep = std::function<CommandOutcome()>;
    using WorkerStep = std::function<LoopStep()>;
    using StoreStep = std::function<CommandOutcome()>;

    std::vector<std::string> Lines;
    WorkerStep Deferred;
    // Close the connection once the replies are sent.
    bool CloseAfter = false;
    StoreStep OnStore {};
};

class CommandDispatcher
{
public:
    using Handler = std::function<CommandOutcome(SessionState&, std::string_view argument)>;

    enum class Access { Anyone, LoggedIn };

    static constexpr std::string_view kUnknownReply = "1:Unknown command";
    static constexpr std::string_view kNotLoggedInReply = "1:Not logged in";
    static constexpr std::string_view kServerErrorReply = "1:Server error";
    static constexpr std::string_view kBusyReply = "1:Server busy, try again later";

    // key is the command word, with its "=" when the command carries a value. A later registration of the
    // same key replaces the earlier one.
    void Register(std::string key, Access access, Handler handler);

    // Games share command words ("bet=", "newgame", "exit"), so each registers its own under its name:
    // "start=<game>" runs that game's start handler and makes it the session's active game, and from then
    // on the game's commands go to it before the general ones. Game commands need a login, and since every
    // one of them reads or writes the store they all run as store steps (see CommandOutcome): a handler
    // simply calls the store, on the store thread. It answers with lines only (a further store step it
    // gives runs at once, in the same step), and of the session it only reads the account.
    void RegisterGame(std::string game, Handler start);
    void RegisterGameCommand(const std::string& game, std::string key, Handler handler);
    // What a game does when a logged-in session leaves it without saying so: another game is started on
    // the connection, or the connection ends. A game settles there what its player left behind. Like the
    // game's commands it runs on the store thread, given a copy of the session as it was when it left: the
    // connection may be gone by then.
    using LeaveHandler = std::function<void(const SessionState&)>;
    void RegisterGameLeave(const std::string& game, LeaveHandler leave);
    // Forgets the active game and gives its leave handler as a store step (empty when the game has none or
    // the session is not logged in), for the caller to run after any store step of the session in flight.
    CommandOutcome::StoreStep LeaveActiveGame(SessionState& session) const;

    // Handles one line; an unknown command or one that needs a login the session lacks gets one refusal
    // line, so every command that expects an answer still gets exactly one.
    CommandOutcome Dispatch(SessionState& session, std::string_view line) const;

    // True when line is a command of the session's active game other than "start=". Its store step answers
    // with lines only and changes nothing that dispatching the session's next line looks at, so a session
    // may send the store a run of them at once, each step right behind the one before.
    bool IsGameCommand(const SessionState& session, std::string_view line) const;

    // Every command word registered, the games' as "start=<game>" and their own keys; for the fuzzer.
    std::vector<std::string> Words() const;

private:
    static constexpr std::string_view kStartKey = "start=";

    struct Entry {
        Access access;
        Handler handler;
        bool onStore = false;
    };
    const Entry* Find(const SessionState& session, const Command& command) const;
    // A game command's outcome on the store thread: further store steps run at once, so what goes back to
    // the session is lines only.
    static CommandOutcome FinishedOnStore(CommandOutcome outcome);

    // Lets a received command word be looked up without copying it.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view> {}(key); }
    };
    using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    EntryMap entries;
    // Per game: its start handler under the key "start=", and its other commands.
    std::unordered_map<std::string, EntryMap, KeyHash, std::equal_to<>> games;
    std::unordered_map<std::string, LeaveHandler, KeyHash, std::equal_to<>> leaves;
};

// The reply to a command whose work failed inside the server.
CommandOutcome ServerErrorOutcome();
// The reply to a command that found the server too busy to do it (nothing was done; it may be sent again).
CommandOutcome BusyOutcome();

// Runs a deferred outcome to its end on the calling thread; for tools and tests that have no event loop.
CommandOutcome RunToCompletion(CommandOutcome outcome);

} // namespace korvella
