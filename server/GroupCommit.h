// The store threads: run the sessions' store steps in batches, all the steps waiting at the same moment in
// one transaction, so that many players' commands share one durable commit. A store that can keep several
// transactions open (PostgreSQL's connections) gets a thread for each, so several batches commit at once.
#pragma once

#include "server/AccountStore.h"
#include "server/CommandDispatcher.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>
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

    // At most maxBatch steps share a commit, so one batch never holds the store for long. Batches run on
    // store.BatchesAtOnce() threads.
    GroupCommit(AccountStore& store, std::function<void(std::string_view)> log, std::size_t maxBatch = 256,
        HandOff handOff = nullptr);
    // Runs what is waiting, then stops the threads.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Runs step on a store thread and hands its outcome to done (through the hand-off), only once what the
    // step wrote is committed (or, when the commit failed, with "1:Server error" in place of the outcome, and
    // when the store stayed locked by another writer, with "1:Server busy, try again later"). Steps may run
    // more than once before that: when one step of a batch fails in the store, the batch is rolled back and
    // its steps run again one by one, each in a commit of its own, so one bad step costs the others nothing.
    // The steps of one account (a session's commands, or two sessions of one player) run in the order they
    // were submitted, never in two batches at once: each sees what the one before wrote, and two batches of
    // this process never wait on each other for an account's row (so never in a circle). Steps without an
    // account (a login's look-up) may run in any batch.
    void Submit(std::optional<std::int64_t> account, Step step, Done done);

private:
    struct Job {
        std::optional<std::int64_t> Account;
        Step Run;
        Done Finish;
    };
    struct Batch {
        std::vector<Job> Jobs;
        // Accounts this batch holds until it is done.
        std::vector<std::int64_t> Accounts;
    };

    // Steps waiting per open batch before another one opens beside them.
    static constexpr std::size_t kCompany = 16;
    // Runs of a step alone that lost a race (a deadlock PostgreSQL broke) before it is answered "busy".
    static constexpr int kRaceAttempts = 3;

    void Serve();
    bool WorthAnotherBatch() const;
    // Under the lock: up to maxBatch waiting jobs, in order, passing over those of accounts another batch
    // holds (and so every later job of those accounts too).
    Batch TakeBatch();
    void RunBatch(std::vector<Job> jobs);
    // One step in a commit of its own; "1:Server error" when it fails, "1:Server busy, try again later"
    // when it lost a race with another transaction every one of kRaceAttempts times.
    CommandOutcome RunAlone(const Job& job);
    // Sets busy when the step failed only because the store was busy (nothing of it applied).
    CommandOutcome RunStep(const Job& job, bool& busy);

    AccountStore& store;
    std::function<void(std::string_view)> log;
    std::size_t maxBatch;
    HandOff handOff;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Job> waiting;
    std::unordered_set<std::int64_t> held;
    // Batches running now.
    std::size_t open = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

} // namespace korvella
