// Batches are whatever is waiting when the thread comes round: under light load a batch is one step and
// nothing waits for company; under heavy load the steps that queued during one commit share the next.
#include "server/GroupCommit.h"

namespace korvella
{

GroupCommit::GroupCommit(AccountStore& accountStore, std::function<void(std::string_view)> logger,
    std::size_t largestBatch, HandOff handOn)
    : store(accountStore)
    , log(std::move(logger))
    , maxBatch(largestBatch == 0 ? 1 : largestBatch)
    , handOff(std::move(handOn))
    , thread([this] { Serve(); })
{
}

GroupCommit::~GroupCommit()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    ready.notify_one();
    thread.join();
}

void GroupCommit::Submit(Step step, Done done)
{
    {
        const std::lock_guard lock(mutex);
        waiting.push_back(Job {std::move(step), std::move(done)});
    }
    ready.notify_one();
}

void GroupCommit::Serve()
{
    std::unique_lock lock(mutex);
    for (;;) {
        ready.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (waiting.empty())
            return;
        std::vector<Job> batch;
        while (!waiting.empty() && batch.size() < maxBatch) {
            batch.push_back(std::move(waiting.front()));
            waiting.pop_front();
        }
        lock.unlock();
        RunBatch(std::move(batch));
        lock.lock();
    }
}

CommandOutcome GroupCommit::RunStep(const Job& job)
{
    try {
        return job.Run();
    } catch (const StoreBusy& busy) {
        if (log)
            log(std::string("store busy: ") + busy.what());
        return BusyOutcome();
    } catch (const std::exception& failure) {
        if (log)
            log(std::string("store step failed: ") + failure.what());
        return ServerErrorOutcome();
    }
}

CommandOutcome GroupCommit::RunAlone(const Job& job)
{
    CommandOutcome outcome;
    try {
        if (store.InOneCommit([&] { outcome = RunStep(job); }))
            return outcome;
    } catch (const StoreBusy& busy) {
        if (log)
            log(std::string("store busy: ") + busy.what());
        return BusyOutcome();
    } catch (const std::exception& failure) {
        if (log)
            log(std::string("store commit failed: ") + failure.what());
    }
    return ServerErrorOutcome();
}

void GroupCommit::RunBatch(std::vector<Job> jobs)
{
    std::vector<CommandOutcome> outcomes(jobs.size());
    bool committed = false;
    try {
        committed = store.InOneCommit([&] {
            for (std::size_t i = 0; i < jobs.size(); ++i)
                outcomes[i] = RunStep(jobs[i]);
        });
        if (!committed && jobs.size() == 1)
            outcomes.front() = ServerErrorOutcome();
        else if (!committed)
            for (std::size_t i = 0; i < jobs.size(); ++i)
                outcomes[i] = RunAlone(jobs[i]);
    } catch (const StoreBusy& busy) {
        // The store stayed locked by someone else: nothing of the batch was done, and each player may ask
        // again.
        if (log)
            log(std::string("store busy: ") + busy.what());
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
