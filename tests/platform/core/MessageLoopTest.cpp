// The message loop: timers, nested dispatch, hand-offs between threads, termination.
#include "platform/core/MessageLoop.h"

#include <SDL.h>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace korvella::platform
{
namespace
{

// All tests share the one MessageLoop instance, so its state (termination, queued work, SDL
// events) must be reset around each test.
class MessageLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loop.Restart();
        // Restart alone does not empty the queues; this pass runs anything still posted so it
        // cannot land in this test's expectations.
        loop.ProcessMessages(); // nothing left over from an earlier test
    }
    // Several tests end with the loop terminated, and the next test's Run or SendToMainThread
    // would return at once if it stayed so.
    void TearDown() override { loop.Restart(); }

    // Waits and dispatches until `done` holds, the way a caller that waits for a reply does.
    template<typename Done> void PumpUntil(Done done)
    {
        // The condition is checked before waiting, so a condition that already holds never blocks.
        // WaitMessage only waits, and ProcessMessages does the dispatching.
        while (!done()) {
            loop.WaitMessage();
            loop.ProcessMessages();
        }
    }

    MessageLoop& loop = MessageLoop::Instance();
};

TEST_F(MessageLoopTest, TimersFireOnTheMainThreadByIntervalAndOnlyWhileEnabled)
{
    int fast = 0;
    int slow = 0;
    int disabled = 0;
    int zero = 0;
    bool allOnMain = true;
    // The arguments are the handler, the interval in milliseconds, and whether the timer starts
    // enabled. The comma operator lets one statement both count and record the thread.
    Timer fastTimer([&] { ++fast, allOnMain = allOnMain && loop.IsMainThread(); }, 5, true);
    Timer slowTimer([&] { ++slow; }, 60, true);
    Timer disabledTimer([&] { ++disabled; }, 1, false);
    // A zero interval never fires, even when enabled.
    Timer zeroTimer([&] { ++zero; }, 0, true);
    EXPECT_TRUE(fastTimer.Enabled());
    EXPECT_FALSE(disabledTimer.Enabled());
    EXPECT_EQ(60u, slowTimer.Interval());

    // Two firings of the 60 ms timer take at least 120 ms, which bounds how often the 5 ms timer
    // had the chance to run.
    PumpUntil([&] { return slow >= 2; });
    EXPECT_GE(fast, 4); // 120 ms at 5 ms each, with ample room for a busy machine
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(0, disabled);
    EXPECT_EQ(0, zero);
}

TEST_F(MessageLoopTest, HandlerMayDisableRetimeOrDestroyItsOwnTimer)
{
    int once = 0;
    std::unique_ptr<Timer> onceTimer;
    // The handler disables its own timer on the first firing, so the count must stay at 1 however
    // long the loop runs.
    onceTimer = std::make_unique<Timer>([&] { ++once, onceTimer->SetEnabled(false); }, 1, true);

    int destroyed = 0;
    std::unique_ptr<Timer> selfDestroying;
    // Resetting the pointer destroys the Timer while its own handler is running, so the loop must
    // not touch that timer after the call returns.
    selfDestroying = std::make_unique<Timer>([&] { ++destroyed, selfDestroying.reset(); }, 1, true);

    std::vector<std::uint32_t> intervals;
    std::unique_ptr<Timer> retimed;
    // Tracing the retimed timer: its firings see intervals 1, 2 and 3, each raising the interval
    // by one. After the third, the handler swaps itself out, so the fourth firing pushes 0 and
    // disables the timer, which gives {1, 2, 3, 0}.
    retimed = std::make_unique<Timer>(
        [&] {
            intervals.push_back(retimed->Interval());
            retimed->SetInterval(retimed->Interval() + 1);
            if (intervals.size() == 3)
                retimed->SetOnTimer([&] {
                    intervals.push_back(0);
                    retimed->SetEnabled(false);
                });
        },
        1, true);

    int ticks = 0;
    // Twenty ticks at 2 ms give the other timers at least 40 ms to show their behaviour.
    Timer clock([&] { ++ticks; }, 2, true);
    PumpUntil([&] { return ticks >= 20; });

    EXPECT_EQ(1, once);
    EXPECT_FALSE(onceTimer->Enabled());
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(nullptr, selfDestroying);
    EXPECT_EQ((std::vector<std::uint32_t> {1, 2, 3, 0}), intervals);
}

TEST_F(MessageLoopTest, TimerWaitingInsideItsHandlerIsNotFiredAgainButOthersAre)
{
    int outer = 0;
    int inner = 0;
    Timer other([&] { ++inner; }, 1, true);
    // The 1 ms interval passes many times while this handler pumps, yet outer stays 1. A timer
    // whose handler is still running is skipped, while the other timer keeps firing.
    Timer waiting(
        [&] {
            ++outer;
            PumpUntil([&] { return inner >= 5; });
        },
        1, true);
    PumpUntil([&] { return outer >= 1; });
    EXPECT_EQ(1, outer);
    EXPECT_GE(inner, 5);
}

// A reader thread hands lines to the main thread one by one and waits for each; the main
// thread is inside a timer handler waiting for replies with nested dispatch, as the
// connection's ReadReply does. Lines arrive in order and other timers keep running.
TEST_F(MessageLoopTest, NestedProcessMessagesDeliversTimersAndHandOffsInOrder)
{
    std::vector<std::string> replies;
    std::vector<std::string> trace;
    int ticksDuringWait = 0;
    bool waiting = false;
    Timer ticker(
        [&] {
            if (waiting)
                ++ticksDuringWait;
        },
        1, true);

    // The reader starts only after the request handler has set waiting, so every hand-off arrives
    // inside the nested wait.
    std::atomic<bool> go {false};
    std::vector<bool> handed;
    std::thread reader([&] {
        while (!go)
            std::this_thread::yield();
        for (const char* line : {"bets=1", "c=2S", "c=QH", "total=21"})
            handed.push_back(loop.SendToMainThread([&, line] { replies.emplace_back(line); }));
    });

    std::unique_ptr<Timer> request;
    request = std::make_unique<Timer>(
        [&] {
            // Disabling first makes the request one-shot once its handler returns.
            request->SetEnabled(false);
            trace.push_back("send");
            waiting = true;
            go = true;
            // Requiring three ticks during the wait shows that the ticker was dispatched by the
            // nested pumping, not just the hand-offs.
            PumpUntil([&] { return replies.size() >= 4 && ticksDuringWait >= 3; });
            waiting = false;
            trace.push_back("got " + std::to_string(replies.size()));
        },
        1, true);

    PumpUntil([&] { return trace.size() == 2; });
    // Joining is safe here because "got 4" means all four sends have already returned.
    reader.join();
    EXPECT_EQ((std::vector<std::string> {"bets=1", "c=2S", "c=QH", "total=21"}), replies);
    EXPECT_EQ((std::vector<std::string> {"send", "got 4"}), trace);
    EXPECT_EQ((std::vector<bool> {true, true, true, true}), handed);
    EXPECT_GE(ticksDuringWait, 3);
}

TEST_F(MessageLoopTest, PostedWorkKeepsItsOrderWhenAnItemDispatchesNested)
{
    std::vector<std::string> order;
    // A's nested ProcessMessages takes over the rest of the shared queue, so B and C run inside A.
    // A is not run a second time, and "A ends" comes last.
    loop.PostToMainThread([&] {
        order.push_back("A begins");
        loop.ProcessMessages();
        order.push_back("A ends");
    });
    loop.PostToMainThread([&] { order.push_back("B"); });
    loop.PostToMainThread([&] { order.push_back("C"); });
    loop.ProcessMessages();
    EXPECT_EQ((std::vector<std::string> {"A begins", "B", "C", "A ends"}), order);
}

TEST_F(MessageLoopTest, WorkPostedWhileDispatchingWaitsForTheNextPass)
{
    int runs = 0;
    // Each pass runs only the work queued before it began, so a self-reposting item runs once per
    // ProcessMessages instead of forever.
    std::function<void()> again = [&] {
        ++runs;
        loop.PostToMainThread(again);
    };
    loop.PostToMainThread(again);
    loop.ProcessMessages();
    EXPECT_EQ(1, runs);
    loop.ProcessMessages();
    EXPECT_EQ(2, runs);
    loop.Terminate(); // drops the last repost
}

TEST_F(MessageLoopTest, SendFromTheMainThreadRunsAtOnce)
{
    bool ran = false;
    // On the main thread the work runs inline before the call returns, with no dispatch needed.
    EXPECT_TRUE(loop.SendToMainThread([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST_F(MessageLoopTest, WaitMessageWakesOnWorkFromAnotherThreadAndTimesOut)
{
    std::atomic<bool> ran {false};
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.PostToMainThread([&] { ran = true; });
    });
    // Without an argument, WaitMessage waits with no time limit.
    loop.WaitMessage(); // no timer, no timeout: only the post can end this wait
    poster.join();
    EXPECT_FALSE(ran) << "WaitMessage must not dispatch";
    loop.ProcessMessages();
    EXPECT_TRUE(ran);

    // GetTickCount counts milliseconds, so the wait with a 30 ms limit must take at least 30.
    const auto before = GetTickCount();
    loop.WaitMessage(30);
    EXPECT_GE(GetTickCount() - before, 30u);
}

TEST_F(MessageLoopTest, TerminateReleasesWaitingSendersAndRefusesNewWork)
{
    std::atomic<int> result {-1};
    bool ran = false;
    // The sender races the 10 ms stopper, so either outcome is allowed as long as the returned
    // flag matches whether the work ran.
    std::thread sender([&] { result = loop.SendToMainThread([&] { ran = true; }) ? 1 : 0; });
    Timer stopper([&] { loop.Terminate(); }, 10, true);
    loop.Run(); // returns once the timer terminated it
    sender.join();
    // The sender either got in before the end (it ran) or was released without running.
    EXPECT_EQ(ran ? 1 : 0, result.load());
    EXPECT_TRUE(loop.Terminated());

    bool late = false;
    // Once the loop is terminated, a send returns false at once without any dispatch, which is why
    // this join cannot hang.
    std::thread lateSender([&] { result = loop.SendToMainThread([&] { late = true; }) ? 1 : 0; });
    lateSender.join();
    EXPECT_EQ(0, result.load());
    // Work posted while terminated is dropped; it does not survive Restart.
    loop.PostToMainThread([&] { late = true; });
    loop.Restart();
    loop.ProcessMessages();
    EXPECT_FALSE(late);
}

TEST_F(MessageLoopTest, SenderBlockedUntilTerminateIsReleasedWithNotRun)
{
    std::atomic<bool> queued {false};
    std::atomic<int> result {-1};
    std::thread sender([&] {
        queued = true;
        result = loop.SendToMainThread([] {}) ? 1 : 0;
    });
    // The sleep below starts only once the sender is about to send, so it is blocked when
    // Terminate runs.
    while (!queued)
        std::this_thread::yield();
    // Give the sender time to block; the main thread dispatches nothing meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Terminating on the main thread releases the blocked sender with false, meaning its work
    // never ran.
    loop.Terminate();
    sender.join();
    EXPECT_EQ(0, result.load());
}

TEST_F(MessageLoopTest, TerminateFromAnotherThreadEndsRun)
{
    // Terminate from another thread must wake Run out of its wait; Run would otherwise never
    // return, because no timer is set.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.Terminate();
    });
    loop.Run();
    stopper.join();
    EXPECT_TRUE(loop.Terminated());
}

TEST_F(MessageLoopTest, WorkThatThrowsStillReleasesItsSender)
{
    std::atomic<int> result {-1};
    std::thread sender(
        [&] { result = loop.SendToMainThread([] { throw std::runtime_error("bad line"); }) ? 1 : 0; });
    bool thrown = false;
    // The send may arrive after the first pass, so the loop keeps pumping until ProcessMessages
    // passes on the exception.
    while (!thrown) {
        loop.WaitMessage();
        try {
            loop.ProcessMessages();
        } catch (const std::runtime_error&) {
            thrown = true;
        }
    }
    sender.join();
    EXPECT_EQ(1, result.load());
}

TEST_F(MessageLoopTest, EventHandlersSeeEventsAndAnUntakenQuitTerminates)
{
    std::vector<Uint32> seen;
    // SDL_RegisterEvents reserves one new event type, so no other part of SDL sends it.
    const Uint32 custom = SDL_RegisterEvents(1);
    // The id returned here is what RemoveEventHandler needs. A handler returns true when it takes
    // an event.
    const int id = loop.AddEventHandler([&](const SDL_Event& e) {
        seen.push_back(e.type);
        // The handler takes only the custom type. The quit event is left untaken, so the loop
        // itself acts on it and terminates.
        return e.type == custom;
    });
    SDL_Event event {};
    event.type = custom;
    SDL_PushEvent(&event);
    loop.ProcessMessages();
    EXPECT_EQ((std::vector<Uint32> {custom}), seen);
    EXPECT_FALSE(loop.Terminated());

    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    loop.ProcessMessages();
    EXPECT_EQ((std::vector<Uint32> {custom, SDL_QUIT}), seen);
    EXPECT_TRUE(loop.Terminated());

    // A removed handler sees nothing, so seen stays at its two entries after another custom event
    // is dispatched.
    loop.RemoveEventHandler(id);
    loop.Restart();
    event.type = custom;
    SDL_PushEvent(&event);
    loop.ProcessMessages();
    EXPECT_EQ(2u, seen.size());
}

} // namespace
} // namespace korvella::platform
