// The store thread: runs the sessions' store steps one after another, and all the steps waiting at the same
// moment in one transaction, so that many players' commands share one durable commit.
#pragma once

#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace korvella
{

class GroupCommit
{
public:
    using Step = CommandOutcome::StoreStep;
    using Done = std::function<void(CommandOutcome)>;
    // Where a batch's outcomes are handed on: called once a batch, from the store thread, with the work that
    // calls every step's done. Without one, that work runs on the store thread.
    using HandOff = std::function<void(std::function<void()>)>;

    // At most maxBatch steps share a commit, so one batch never holds the store for long.
    GroupCommit(AccountStore& store, std::function<void(std::string_view)> log, std::size_t maxBatch = 256,
        HandOff handOff = nullptr);
    // Runs what is waiting, then stops the thread.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Runs step on the store thread and hands its outcome to done (through the hand-off), only once what the
    // step wrote is committed (or, when the commit failed, with "1:Server error" in place of the outcome, and
    // when the store stayed locked by another writer, with "1:Server busy, try again later"). Steps may run
    // more than once before that: when one step of a batch fails in the store, the batch is rolled back and
    // its steps run again one by one, each in a commit of its own, so one bad step costs the others nothing.
    void Submit(Step step, Done done);

private:
    struct Job {
        Step Run;
        Done Finish;
    };

    void Serve();
    void RunBatch(std::vector<Job> jobs);
    // One step in a commit of its own; "1:Server error" when it fails.
    CommandOutcome RunAlone(const Job& job);
    CommandOutcome RunStep(const Job& job);

    AccountStore& store;
    std::function<void(std::string_view)> log;
    std::size_t maxBatch;
    HandOff handOff;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Job> waiting;
    bool stopping = false;
    std::thread thread;
};

} // namespace korvella
