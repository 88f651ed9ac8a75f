// Batches are whatever is waiting when a store thread comes round: under light load a batch is one step and
// nothing waits for company; under heavy load the steps that queued during one commit share the next.
#include "server/GroupCommit.h"

#include <algorithm>

namespace korvella
{

GroupCommit::GroupCommit(AccountStore& accountStore, std::function<void(std::string_view)> logger,
    std::size_t largestBatch, HandOff handOn)
    : store(accountStore)
    , log(std::move(logger))
    , maxBatch(largestBatch == 0 ? 1 : largestBatch)
    , handOff(std::move(handOn))
{
    const std::size_t count = std::max<std::size_t>(1, store.BatchesAtOnce());
    for (std::size_t i = 0; i < count; ++i)
        threads.emplace_back([this] { Serve(); });
}

GroupCommit::~GroupCommit()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    ready.notify_all();
    for (auto& thread : threads)
        thread.join();
}

void GroupCommit::Submit(std::optional<std::int64_t> account, Step step, Done done)
{
    {
        const std::lock_guard lock(mutex);
        waiting.push_back(Job {account, std::move(step), std::move(done)});
    }
    ready.notify_one();
}

GroupCommit::Batch GroupCommit::TakeBatch()
{
    Batch batch;
    auto taken = [&batch](std::int64_t account) {
        return std::find(batch.Accounts.begin(), batch.Accounts.end(), account) != batch.Accounts.end();
    };
    for (auto job = waiting.begin(); job != waiting.end() && batch.Jobs.size() < maxBatch;) {
        if (job->Account && !taken(*job->Account)) {
            if (!held.insert(*job->Account).second) {
                ++job;
                continue;
            }
            batch.Accounts.push_back(*job->Account);
        }
        batch.Jobs.push_back(std::move(*job));
        job = waiting.erase(job);
    }
    return batch;
}

bool GroupCommit::WorthAnotherBatch() const
{
    // A batch opens beside those open only for a queue worth a commit of its own: steps arriving one by one
    // would otherwise each take a thread and a commit of their own, and the sharing of commits would be lost.
    return open == 0 || waiting.size() >= std::min(kCompany, maxBatch) * open;
}

void GroupCommit::Serve()
{
    std::unique_lock lock(mutex);
    for (;;) {
        Batch batch = WorthAnotherBatch() ? TakeBatch() : Batch {};
        if (batch.Jobs.empty()) {
            if (stopping && waiting.empty())
                return;
            ready.wait(lock);
            continue;
        }
        ++open;
        lock.unlock();
        // The outcomes are handed on before the accounts are let go, so a later step of the same account,
        // committed by another thread, never reaches its session before this one.
        RunBatch(std::move(batch.Jobs));
        lock.lock();
        --open;
        for (const std::int64_t account : batch.Accounts)
            held.erase(account);
        if (!waiting.empty())
            ready.notify_all();
    }
}

CommandOutcome GroupCommit::RunStep(const Job& job, bool& busy)
{
    try {
        return job.Run();
    } catch (const StoreBusy& failure) {
        if (log)
            log(std::string("store busy: ") + failure.what());
        busy = true;
        return BusyOutcome();
    } catch (const std::exception& failure) {
        if (log)
            log(std::string("store step failed: ") + failure.what());
        return ServerErrorOutcome();
    }
}

CommandOutcome GroupCommit::RunAlone(const Job& job)
{
    for (int attempt = 1;; ++attempt) {
        CommandOutcome outcome;
        bool busy = false;
        try {
            if (store.InOneCommit([&] { outcome = RunStep(job, busy); }))
                return outcome;
            if (!busy)
                return ServerErrorOutcome();
            // Two steps run again at the same moment can meet in the same circle as their batches did; the
            // winner of each round commits, so the loser soon runs on its own.
            if (attempt == kRaceAttempts)
                return BusyOutcome();
        } catch (const StoreBusy& failure) {
            if (log)
                log(std::string("store busy: ") + failure.what());
            return BusyOutcome();
        } catch (const std::exception& failure) {
            if (log)
                log(std::string("store commit failed: ") + failure.what());
            return ServerErrorOutcome();
        }
    }
}

void GroupCommit::RunBatch(std::vector<Job> jobs)
{
    std::vector<CommandOutcome> outcomes(jobs.size());
    bool committed = false;
    // A call that lost a race with another transaction (PostgreSQL broke a deadlock by aborting ours) may
    // well succeed when run again, even alone; a call the store refused would only be refused again.
    bool busy = false;
    try {
        committed = store.InOneCommit([&] {
            for (std::size_t i = 0; i < jobs.size(); ++i)
                outcomes[i] = RunStep(jobs[i], busy);
        });
        if (!committed && jobs.size() == 1 && !busy)
            outcomes.front() = ServerErrorOutcome();
        else if (!committed)
            for (std::size_t i = 0; i < jobs.size(); ++i)
                outcomes[i] = RunAlone(jobs[i]);
    } catch (const StoreBusy& failure) {
        // The store stayed locked by someone else: nothing of the batch was done, and each player may ask
        // again.
        if (log)
            log(std::string("store busy: ") + failure.what());
        for (auto& outcome : outcomes)
            outcome = BusyOutcome();
    } catch (const std::exception& failure) {
        // The commit itself failed: nothing of the batch may be reported as done.
        if (log)
            log(std::string("store commit failed: ") + failure.what());
        for (auto& outcome : outcomes)
            outcome = ServerErrorOutcome();
    }
    // One hand-off for the whole batch: a trip to the event loop costs a lock and often a wake-up, the same
    // for one outcome as for a hundred.
    auto finish = [finished = std::move(jobs), outcomes = std::move(outcomes)]() mutable {
        for (std::size_t i = 0; i < finished.size(); ++i)
            finished[i].Finish(std::move(outcomes[i]));
    };
    if (handOff)
        handOff(std::move(finish));
    else
        finish();
}

} // namespace korvella
