// The store thread's own work per blackjack command, without the network: sessions play newgame, bets and
// stand through the dispatcher on a sealed SQLite store in a file, a batch of steps per durable commit, as
// the store thread runs them. The CPU time per step is the figure (the commit's wait for the disk is not
// CPU); an empty commit beside it is what a batch's BEGIN and COMMIT cost alone. The counter
// cpu_us_per_step is CPU microseconds per step (the benchmark library prints it with an "s").
#include "server/BlackjackCommands.h"
#include "server/SealedRoundStore.h"
#include "server/SqliteAccountStore.h"
#include "tests/base/TempFolder.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

using namespace korvella;

constexpr int kSessions = 1000;
// The server's default most steps a commit.
constexpr int kBatch = 256;
// What a closed-loop player of the durable bench sends, one store step each.
constexpr std::string_view kRoundCommands[] = {"newgame", "bets=10:0:0", "stand"};

// Sessions logged in and at the blackjack table, each playing its round on.
class Tables
{
public:
    Tables()
        : plain(folder.File("accounts.db"))
        , sealed(plain, SealedRoundStore::Key {7})
        , services {sealed, nullptr}
    {
        RegisterBlackjack(dispatcher, services);
        sessions.resize(kSessions);
        sealed.InOneCommit([&] {
            for (int i = 0; i < kSessions; ++i) {
                sessions[static_cast<std::size_t>(i)].AccountId
                    = sealed.CreateAccount("b" + std::to_string(i), "hash", 10'000'000'000);
                Run(sessions[static_cast<std::size_t>(i)], "start=bj");
            }
        });
    }

    // The next kBatch steps, in one commit.
    void Batch()
    {
        sealed.InOneCommit([&] {
            for (int i = 0; i < kBatch; ++i) {
                SessionState& session = sessions[next % sessions.size()];
                const std::size_t command = next / sessions.size() % std::size(kRoundCommands);
                benchmark::DoNotOptimize(Run(session, kRoundCommands[command]));
                ++next;
            }
        });
    }

    void EmptyBatch()
    {
        sealed.InOneCommit([] {});
    }

private:
    CommandOutcome Run(SessionState& session, std::string_view line)
    {
        CommandOutcome outcome = dispatcher.Dispatch(session, line);
        return outcome.OnStore ? outcome.OnStore() : outcome;
    }

    TempFolder folder;
    SqliteAccountStore plain;
    SealedRoundStore sealed;
    BlackjackServices services;
    CommandDispatcher dispatcher;
    std::vector<SessionState> sessions;
    std::size_t next = 0;
};

void BM_StoreSteps(benchmark::State& state)
{
    Tables tables;
    for (auto _ : state)
        tables.Batch();
    state.SetItemsProcessed(state.iterations() * kBatch);
    // Steps in millions over CPU seconds, inverted: CPU microseconds per step.
    state.counters["cpu_us_per_step"]
        = benchmark::Counter(static_cast<double>(state.iterations() * kBatch) / 1e6,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StoreSteps)->MinTime(5)->Unit(benchmark::kMillisecond);

void BM_EmptyCommits(benchmark::State& state)
{
    Tables tables;
    for (auto _ : state)
        tables.EmptyBatch();
}
BENCHMARK(BM_EmptyCommits)->MinTime(2)->Unit(benchmark::kMillisecond);

} // namespace
