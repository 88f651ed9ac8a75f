// Command routing: general commands, games sharing command words, and the refusals.
#include "server/CommandDispatcher.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using Lines = std::vector<std::string>;

// Builds a handler whose only reply line is the prefix followed by the argument, with no deferred
// step and no close, so Answer("war bet ") given "5" replies "war bet 5".
CommandDispatcher::Handler Answer(std::string prefix)
{
    return [prefix](SessionState&, std::string_view argument) {
        return CommandOutcome {{prefix + std::string(argument)}, {}, false};
    };
}

// The key keeps the first '=' and the argument is everything after it, later '=' included:
// "login=ann:a=b" gives key "login=" and argument "ann:a=b", while a line without '=' is all key
// with an empty argument.
TEST(CommandDispatcherTest, ParsesTheCommandWordUpToTheFirstEquals)
{
    const struct {
        const char* line;
        const char* key;
        const char* argument;
    } cases[] = {
        {"ping", "ping", ""},
        {"login=ann:a=b", "login=", "ann:a=b"},
        {"bets=10:0:25", "bets=", "10:0:25"},
        {"=x", "=", "x"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const Command command = ParseCommand(c.line);
        // Streaming the line makes a failure name the case that broke.
        EXPECT_EQ(command.Key, c.key) << c.line;
        EXPECT_EQ(command.Argument, c.argument) << c.line;
    }
}

TEST(CommandDispatcherTest, GamesShareCommandWordsThroughTheActiveGame)
{
    CommandDispatcher dispatcher;
    dispatcher.Register("exit", CommandDispatcher::Access::Anyone, Answer("general exit"));
    dispatcher.RegisterGame("war", Answer("war started "));
    dispatcher.RegisterGameCommand("war", "bet=", Answer("war bet "));
    dispatcher.RegisterGame("slot", Answer("slot started "));
    dispatcher.RegisterGameCommand("slot", "bet=", Answer("slot bet "));
    // Poker has a game command but no start handler, so it can never become the active game and
    // this bet= handler is unreachable.
    dispatcher.RegisterGameCommand("poker", "bet=", Answer("never "));

    SessionState session;
    // Runs every stage of the dispatch, store and deferred steps included, and returns all the
    // lines they produced.
    auto send
        = [&](std::string_view line) { return RunToCompletion(dispatcher.Dispatch(session, line)).Lines; };
    // Games need a login, and an unknown or start-less game is just an unknown command.
    EXPECT_EQ(send("start=war"), Lines {"1:Not logged in"});
    // Any nonzero AccountId is what passes the login check in these tests.
    session.AccountId = 1;
    // A word registered only for games falls through to unknown while no game is active.
    EXPECT_EQ(send("bet=5"), Lines {"1:Unknown command"});
    EXPECT_EQ(send("start=poker"), Lines {"1:Unknown command"});
    EXPECT_EQ(send("start=bj"), Lines {"1:Unknown command"});
    // Refused starts leave ActiveGame untouched.
    EXPECT_EQ(session.ActiveGame, "");
    // The start handler receives the game name as its argument, hence "war started " + "war".
    EXPECT_EQ(send("start=war"), Lines {"war started war"});
    EXPECT_EQ(send("bet=5"), Lines {"war bet 5"});
    // General commands still answer while a game is active.
    EXPECT_EQ(send("exit"), Lines {"general exit"});
    EXPECT_EQ(send("start=slot"), Lines {"slot started slot"});
    // After the switch the same bet= word reaches slot's handler instead of war's.
    EXPECT_EQ(send("bet=7"), Lines {"slot bet 7"});
}

TEST(CommandDispatcherTest, GameCommandsAreStoreStepsThatMayChangeTheSession)
{
    CommandDispatcher dispatcher;
    dispatcher.RegisterGame("war", [](SessionState& session, std::string_view) {
        session.AccountName = "changed on the store thread";
        return CommandOutcome {{"0:war"}, {}, false};
    });
    SessionState session;
    session.AccountId = 1;
    // Dispatch alone returns only the first stage, without running the store step.
    auto outcome = dispatcher.Dispatch(session, "start=war");
    // Nothing runs on the calling (event loop) step but the choice of game.
    EXPECT_TRUE(outcome.Lines.empty());
    // The active game is chosen at once, but the handler has not run yet, so the session's name is
    // still untouched.
    EXPECT_EQ(session.ActiveGame, "war");
    EXPECT_EQ(session.AccountName, "");
    ASSERT_TRUE(outcome.OnStore);
    EXPECT_EQ(outcome.OnStore().Lines, Lines {"0:war"});
    EXPECT_EQ(session.AccountName, "changed on the store thread");
}

TEST(CommandDispatcherTest, LeavingAGameIsAStoreStepOverACopyOfTheSession)
{
    CommandDispatcher dispatcher;
    std::vector<std::string> left;
    dispatcher.RegisterGame("war", Answer("war started "));
    dispatcher.RegisterGame("slot", Answer("slot started "));
    dispatcher.RegisterGameLeave(
        "war", [&](const SessionState& session) { left.push_back(session.AccountName + " left war"); });
    SessionState session;
    session.AccountId = 1;
    session.AccountName = "ann";
    RunToCompletion(dispatcher.Dispatch(session, "start=war"));

    // Another game: the leave runs in the start's own store step, before the new game starts, never on the
    // calling (event loop) step.
    auto outcome = dispatcher.Dispatch(session, "start=slot");
    // The leave of the old game has not run yet, because nothing but the dispatch itself has been
    // called.
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(session.ActiveGame, "slot");
    ASSERT_TRUE(outcome.OnStore);
    EXPECT_EQ(outcome.OnStore().Lines, Lines {"slot started slot"});
    EXPECT_EQ(left, Lines {"ann left war"});

    // The connection ends: the step works on what the session held, even once the session is gone.
    RunToCompletion(dispatcher.Dispatch(session, "start=war"));
    // The step is called after its session object is destroyed and still reports the name, so it
    // holds what it needs itself.
    CommandOutcome::StoreStep leaving;
    {
        SessionState gone = session;
        leaving = dispatcher.LeaveActiveGame(gone);
        // LeaveActiveGame clears the active game at once, before its step runs.
        EXPECT_EQ(gone.ActiveGame, "");
    }
    ASSERT_TRUE(leaving);
    leaving();
    EXPECT_EQ(left, (Lines {"ann left war", "ann left war"}));
    // A game without a leave handler, or a session never logged in, gives no step.
    RunToCompletion(dispatcher.Dispatch(session, "start=slot"));
    // An empty step comes back because slot has no leave handler.
    EXPECT_FALSE(dispatcher.LeaveActiveGame(session));
    SessionState stranger;
    stranger.ActiveGame = "war";
    // A session whose AccountId was never set gets no step even with an active game.
    EXPECT_FALSE(dispatcher.LeaveActiveGame(stranger));
}

TEST(CommandDispatcherTest, TellsTheActiveGamesCommandsApart)
{
    CommandDispatcher dispatcher;
    dispatcher.Register("ping", CommandDispatcher::Access::Anyone, Answer("pong"));
    dispatcher.RegisterGame("war", Answer("war started "));
    dispatcher.RegisterGameCommand("war", "bet=", Answer("war bet "));
    dispatcher.RegisterGameCommand("slot", "spin", Answer("spin"));
    SessionState session;
    session.ActiveGame = "war";
    // Only a logged-in session's commands of its active game, and never a start.
    EXPECT_FALSE(dispatcher.IsGameCommand(session, "bet=5"));
    session.AccountId = 1;
    EXPECT_TRUE(dispatcher.IsGameCommand(session, "bet=5"));
    EXPECT_FALSE(dispatcher.IsGameCommand(session, "start=war"));
    EXPECT_FALSE(dispatcher.IsGameCommand(session, "ping"));
    // spin belongs to slot, not to the active war game.
    EXPECT_FALSE(dispatcher.IsGameCommand(session, "spin"));
    session.ActiveGame.clear();
    EXPECT_FALSE(dispatcher.IsGameCommand(session, "bet=5"));
}

TEST(CommandDispatcherTest, RunToCompletionJoinsDeferredReplies)
{
    // A first stage with one line whose deferred work yields a loop step; that step adds a second
    // line and asks to close.
    CommandOutcome outcome {{"first"},
        [] { return CommandOutcome::LoopStep([] {
                 return CommandOutcome {{"second"}, {}, true};
             }); }, false};
    const auto done = RunToCompletion(std::move(outcome));
    // Lines from later stages are appended after earlier ones, the close request of the later
    // stage survives, and nothing deferred is left.
    EXPECT_EQ(done.Lines, (Lines {"first", "second"}));
    EXPECT_TRUE(done.CloseAfter);
    EXPECT_FALSE(done.Deferred);
}

} // namespace
} // namespace korvella
