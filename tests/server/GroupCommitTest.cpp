// The store thread's batches: replies only after the commit, a failing step costs the others nothing, and
// steps waiting together share one transaction.
#include "server/GroupCommit.h"

#include "server/SqliteAccountStore.h"
#include "server/StoreLocation.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/TempDir.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <utility>

namespace korvella
{
namespace
{

// Waits for the other threads at a latch, but not forever: a test that fails must still end.
bool WaitFor(std::latch& latch)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!latch.try_wait()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class GroupCommitTest : public testing::TestWithParam<StoreLocation::Engine>
{
protected:
    void SetUp() override
    {
        StoreLocation location;
        if (GetParam() == StoreLocation::Engine::Postgresql) {
            if (!PostgresCluster::Available())
                GTEST_SKIP() << "PostgreSQL's server tools are not installed";
            location = {StoreLocation::Engine::Postgresql, PostgresCluster::Shared().NewDatabase()};
        }
        store = OpenAccountStore(location, ServerFiles {dir.Path()});
        observer = OpenAccountStore(location, ServerFiles {dir.Path()});
    }

    // A step that stakes one unit on the account's round, as a game command does.
    GroupCommit::Step Stake(std::int64_t account)
    {
        return [this, account] {
            const StoredRound round = store->LoadRound(account, "bj");
            CommandOutcome outcome;
            const auto result = store->CommitRound(account, "bj", round.Version, "r", -1, "bet");
            outcome.Lines.push_back(result == AccountStore::ChangeResult::Applied ? "0:ok" : "1:no");
            return outcome;
        };
    }

    TempDir dir;
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<AccountStore> observer;
};

INSTANTIATE_TEST_SUITE_P(Engines, GroupCommitTest,
    testing::Values(StoreLocation::Engine::Sqlite, StoreLocation::Engine::Postgresql),
    [](const auto& tested) {
        return tested.param == StoreLocation::Engine::Sqlite ? "Sqlite" : "Postgresql";
    });

TEST_P(GroupCommitTest, EveryStepIsCommittedBeforeItsOutcomeIsHandedOn)
{
    constexpr int kAccounts = 40;
    std::vector<std::int64_t> accounts;
    for (int i = 0; i < kAccounts; ++i)
        accounts.push_back(store->CreateAccount("p" + std::to_string(i), "h", 100));
    std::vector<std::promise<std::string>> replies(kAccounts * 3);
    {
        GroupCommit thread(*store, nullptr);
        for (std::size_t i = 0; i < replies.size(); ++i) {
            const auto account = accounts[i % kAccounts];
            thread.Submit(
                account, Stake(account), [this, account, &reply = replies[i]](CommandOutcome outcome) {
                    // Another connection already sees what the step wrote: it is committed.
                    const auto seen = observer->Balance(account);
                    reply.set_value(outcome.Lines.at(0) + (seen && *seen < 100 ? "" : " unseen"));
                });
        }
    }
    for (auto& reply : replies)
        EXPECT_EQ(reply.get_future().get(), "0:ok");
    for (const auto account : accounts) {
        EXPECT_EQ(observer->Balance(account), 97);
        EXPECT_EQ(observer->LedgerTotal(account), 97);
    }
}

TEST_P(GroupCommitTest, ABatchsOutcomesAreHandedOnTogetherAfterItsCommit)
{
    constexpr int kWaiting = 12;
    const auto ann = store->CreateAccount("ann", "h", 100);
    const auto bob = store->CreateAccount("bob", "h", 100);
    std::promise<void> started;
    std::promise<void> allSubmitted;
    std::vector<int> handedOnTogether;
    {
        // The server hands a batch to its event loop; here the hand-off counts what each one hands on.
        GroupCommit thread(*store, nullptr, 256, [&](std::function<void()> handOn) {
            const auto before = observer->Balance(bob);
            handOn();
            handedOnTogether.push_back(static_cast<int>(100 - *before));
        });
        // The first step holds a store thread until the others wait together behind it: it goes as one of
        // bob's steps, so none of his may start before it is done, on any thread.
        thread.Submit(
            bob,
            [&, gate = allSubmitted.get_future().share()] {
                started.set_value();
                gate.wait();
                return Stake(ann)();
            },
            [](CommandOutcome) {});
        started.get_future().wait();
        for (int i = 0; i < kWaiting; ++i)
            thread.Submit(
                bob, Stake(bob), [](CommandOutcome outcome) { EXPECT_EQ(outcome.Lines.at(0), "0:ok"); });
        allSubmitted.set_value();
    }
    // Two hand-offs, the second with every waiting step, each after what it hands on was committed.
    EXPECT_EQ(handedOnTogether, (std::vector<int> {0, kWaiting}));
    EXPECT_EQ(observer->Balance(ann), 99);
}

TEST_P(GroupCommitTest, AStepThatThrowsFailsAloneAndTheRestLand)
{
    const auto ann = store->CreateAccount("ann", "h", 100);
    std::vector<std::promise<std::string>> replies(5);
    {
        GroupCommit thread(*store, nullptr);
        for (std::size_t i = 0; i < replies.size(); ++i) {
            GroupCommit::Step step = Stake(ann);
            if (i == 2)
                step = [this, ann]() -> CommandOutcome {
                    store->ChangeBalance(ann, -50, "bet");
                    throw StoreError("the step broke half way");
                };
            thread.Submit(ann, std::move(step),
                [&reply = replies[i]](CommandOutcome outcome) { reply.set_value(outcome.Lines.at(0)); });
        }
    }
    std::vector<std::string> got;
    for (auto& reply : replies)
        got.push_back(reply.get_future().get());
    EXPECT_EQ(got, (std::vector<std::string> {"0:ok", "0:ok", "1:Server error", "0:ok", "0:ok"}));
    // The broken step's own stake stays where the step left it (each call is its own all-or-nothing), and the
    // ledger agrees with the balance either way.
    EXPECT_EQ(observer->Balance(ann), 46);
    EXPECT_EQ(observer->LedgerTotal(ann), 46);
    EXPECT_EQ(observer->LoadRound(ann, "bj").Version, 4);
}

TEST_P(GroupCommitTest, AStepTheDatabaseRefusesIsRolledBackAndTheOthersRunAgainAlone)
{
    if (GetParam() != StoreLocation::Engine::Postgresql)
        GTEST_SKIP() << "only PostgreSQL refuses a game name longer than its column";
    const auto ann = store->CreateAccount("ann", "h", 100);
    std::vector<std::promise<std::string>> replies(4);
    {
        GroupCommit thread(*store, nullptr);
        // Hold the thread in a first step so the rest queue up and share one batch.
        std::promise<void> release;
        thread.Submit(
            ann,
            [gate = release.get_future().share()] {
                gate.wait();
                return CommandOutcome {};
            },
            [](CommandOutcome) {});
        for (std::size_t i = 0; i < replies.size(); ++i) {
            GroupCommit::Step step = Stake(ann);
            if (i == 1)
                step = [this, ann] {
                    store->ChangeBalance(ann, -50, "bet");
                    store->CommitRound(ann, std::string(40, 'g'), 0, "x", 0, "bet");
                    return CommandOutcome {};
                };
            thread.Submit(ann, std::move(step),
                [&reply = replies[i]](CommandOutcome outcome) { reply.set_value(outcome.Lines.at(0)); });
        }
        release.set_value();
    }
    std::vector<std::string> got;
    for (auto& reply : replies)
        got.push_back(reply.get_future().get());
    EXPECT_EQ(got, (std::vector<std::string> {"0:ok", "1:Server error", "0:ok", "0:ok"}));
    // Run alone, the refused step's first call stands on its own like any other committed call.
    EXPECT_EQ(observer->LedgerTotal(ann), *observer->Balance(ann));
    EXPECT_EQ(observer->LoadRound(ann, "bj").Version, 3);
}

TEST_P(GroupCommitTest, StepsOfOneAccountRunInOrderWhileOtherAccountsCommitBeside)
{
    // Each account's steps are submitted together, as a session sends its commands, and batches hold three
    // steps, so an account's steps span several batches while other threads commit other accounts' batches.
    // Every step must find the round exactly as the step before left it, and hear back in order.
    constexpr int kAccounts = 8;
    constexpr int kSteps = 12;
    std::vector<std::int64_t> accounts;
    for (int i = 0; i < kAccounts; ++i)
        accounts.push_back(store->CreateAccount("p" + std::to_string(i), "h", 100));
    std::mutex heardMutex;
    std::map<std::int64_t, std::vector<std::string>> heard;
    {
        GroupCommit thread(*store, nullptr, 3);
        for (const auto account : accounts)
            for (int step = 0; step < kSteps; ++step)
                thread.Submit(
                    account,
                    [this, account, step] {
                        const StoredRound round = store->LoadRound(account, "bj");
                        const auto result = store->CommitRound(
                            account, "bj", round.Version, std::to_string(step), -1, "bet");
                        const bool applied = result == AccountStore::ChangeResult::Applied;
                        return CommandOutcome {{std::to_string(step) + (applied ? " on " : " refused on ")
                                                   + std::to_string(round.Version)},
                            {}, false};
                    },
                    [&, account](CommandOutcome outcome) {
                        const std::lock_guard lock(heardMutex);
                        heard[account].push_back(outcome.Lines.at(0));
                    });
    }
    std::vector<std::string> expected;
    for (int step = 0; step < kSteps; ++step)
        expected.push_back(std::to_string(step) + " on " + std::to_string(step));
    for (const auto account : accounts) {
        EXPECT_EQ(heard[account], expected) << "account " << account;
        EXPECT_EQ(observer->Balance(account), 100 - kSteps);
        EXPECT_EQ(observer->LedgerTotal(account), 100 - kSteps);
        EXPECT_EQ(observer->LoadRound(account, "bj").State, std::to_string(kSteps - 1));
    }
}

TEST_P(GroupCommitTest, PostgresqlCommitsBatchesOfDifferentAccountsAtOnceAndSqliteOneAtATime)
{
    const bool pooled = GetParam() == StoreLocation::Engine::Postgresql;
    ASSERT_EQ(store->BatchesAtOnce(), pooled ? StoreLocation::kDefaultConnections : 1u);
    if (!pooled)
        return;
    // Two steps that each wait, inside their open batch, for the other to arrive: only batches open at the
    // same time, each in its own transaction, get both through.
    const auto ann = store->CreateAccount("ann", "h", 100);
    const auto bob = store->CreateAccount("bob", "h", 100);
    std::latch bothOpen(2);
    std::vector<std::promise<std::string>> replies(2);
    {
        // A batch of one step each, so the two cannot share one.
        GroupCommit thread(*store, nullptr, 1);
        for (std::size_t i = 0; i < replies.size(); ++i) {
            const auto account = i == 0 ? ann : bob;
            thread.Submit(
                account,
                [&, account] {
                    store->ChangeBalance(account, -1, "bet");
                    bothOpen.count_down();
                    const bool met = WaitFor(bothOpen);
                    return CommandOutcome {{met ? "0:met" : "1:alone"}, {}, false};
                },
                [&reply = replies[i]](CommandOutcome outcome) { reply.set_value(outcome.Lines.at(0)); });
        }
    }
    for (auto& reply : replies)
        EXPECT_EQ(reply.get_future().get(), "0:met");
    EXPECT_EQ(observer->Balance(ann), 99);
    EXPECT_EQ(observer->Balance(bob), 99);
}

TEST_P(GroupCommitTest, ADeadlockBetweenTwoBatchesIsBrokenAndTheLosersStepRunsAgain)
{
    if (GetParam() != StoreLocation::Engine::Postgresql)
        GTEST_SKIP() << "one writer at a time never waits in a circle";
    // Two batches each lock one account's row and then want the other's, as two processes serving the same
    // two players in opposite order can. PostgreSQL aborts one transaction; its batch is rolled back and its
    // step runs again, now behind the winner, so both land exactly once.
    const auto ann = store->CreateAccount("ann", "h", 100);
    const auto bob = store->CreateAccount("bob", "h", 100);
    std::vector<std::string> logged;
    std::mutex logMutex;
    std::latch bothLocked(2);
    std::vector<std::promise<std::string>> replies(2);
    {
        GroupCommit thread(
            *store,
            [&](std::string_view message) {
                const std::lock_guard lock(logMutex);
                logged.emplace_back(message);
            },
            1);
        for (std::size_t i = 0; i < replies.size(); ++i) {
            const auto first = i == 0 ? ann : bob;
            const auto second = i == 0 ? bob : ann;
            thread.Submit(
                first,
                [&, first, second, arrived = false]() mutable {
                    const bool firstApplied
                        = store->ChangeBalance(first, -1, "bet") == AccountStore::ChangeResult::Applied;
                    if (!std::exchange(arrived, true)) {
                        bothLocked.count_down();
                        WaitFor(bothLocked);
                    }
                    const bool secondApplied
                        = store->ChangeBalance(second, -1, "bet") == AccountStore::ChangeResult::Applied;
                    return CommandOutcome {{firstApplied && secondApplied ? "0:ok" : "1:no"}, {}, false};
                },
                [&reply = replies[i]](CommandOutcome outcome) { reply.set_value(outcome.Lines.at(0)); });
        }
    }
    std::string said;
    for (const auto& line : logged)
        said += "\n  " + line;
    for (auto& reply : replies)
        EXPECT_EQ(reply.get_future().get(), "0:ok") << "the log:" << said;
    EXPECT_EQ(observer->Balance(ann), 98);
    EXPECT_EQ(observer->Balance(bob), 98);
    EXPECT_EQ(observer->LedgerTotal(ann), 98);
    EXPECT_EQ(observer->LedgerTotal(bob), 98);
    const bool reported = std::any_of(logged.begin(), logged.end(),
        [](const std::string& line) { return line.find("deadlock") != std::string::npos; });
    EXPECT_TRUE(reported) << "the broken deadlock was not logged";
}

TEST(GroupCommitBusyTest, ABatchThatFindsTheStoreLockedTellsEachPlayerToTryAgain)
{
    TempDir dir;
    const std::string path = (dir.Path() / "accounts.db").string();
    SqliteAccountStore store(path, std::chrono::milliseconds(100));
    const auto ann = store.CreateAccount("ann", "h", 100);
    std::vector<std::string> logged;
    std::mutex logMutex;
    sqlite3* operatorShell = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &operatorShell), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(operatorShell, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<std::future<CommandOutcome>> replies;
    {
        GroupCommit commit(store, [&](std::string_view message) {
            const std::lock_guard lock(logMutex);
            logged.emplace_back(message);
        });
        for (int i = 0; i < 3; ++i) {
            auto promise = std::make_shared<std::promise<CommandOutcome>>();
            replies.push_back(promise->get_future());
            commit.Submit(
                ann,
                [&store, ann] {
                    store.ChangeBalance(ann, -1, "bet");
                    return CommandOutcome {{"0:ok"}, {}, false};
                },
                [promise](CommandOutcome outcome) { promise->set_value(std::move(outcome)); });
        }
        for (auto& reply : replies)
            EXPECT_EQ(reply.get().Lines, std::vector<std::string> {"1:Server busy, try again later"});
    }
    sqlite3_exec(operatorShell, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(operatorShell);
    EXPECT_EQ(store.Balance(ann), 100);
    EXPECT_EQ(store.LedgerTotal(ann), 100);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().find("busy"), std::string::npos) << logged.front();
}

} // namespace
} // namespace korvella
